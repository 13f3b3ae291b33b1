#pragma once

#include "output/error.h"

#include <cstdint>
#include <string>

namespace pagrino {

enum class Validation { Strict = 0, Relaxed = 1 };
enum class LengthUnit { Points = 0, Inches = 1, CM = 2, MM = 3 };

// The composer's settings record. One copy per composition run, taken from the record loaded
// once per process.
struct Configuration {
  std::string Path;
  bool CheckFileNameExt = true;
  bool Reader15 = false;
  bool DecodeAllStreams = false;
  Validation ValidationMode = Validation::Relaxed;
  bool PostProcessValidate = true;
  std::string Eol = "\n";
  bool WriteObjectStream = true;
  bool WriteXRefStream = true;
  bool EncryptUsingAES = true;
  int EncryptKeyLength = 256;
  int64_t Permissions = 0xF0C3;
  LengthUnit Unit = LengthUnit::Points;
  // strftime-style layouts (see platform::formatTime).
  std::string TimestampFormat = "%Y-%m-%d %H:%M";
  std::string DateFormat = "%Y-%m-%d";
  bool Optimize = true;
  bool OptimizeResourceDicts = true;
  bool OptimizeDuplicateContentStreams = false;
  bool CreateBookmarks = true;
  bool NeedAppearances = false;
  bool ValidateLinks = false;
};

// The record loaded from the settings folder, prepared on first use; later calls hand out
// copies. When the settings cannot be prepared this prints
// "pagrino: config dir problem: <reason>" on standard error and ends the process with status 1.
Configuration NewDefaultConfiguration();

// Makes the settings folder under base (base/pagrino), its fonts folder and config.yml as
// needed, reads and checks the settings, installs the built-in font into an empty fonts folder
// and registers every prepared font. On success the record is kept as the process's record.
Error EnsureDefaultConfigAt(const std::string& base);

} // namespace pagrino
