#pragma once

#include "base/error.h"
#include "fonts/catalogue.h"
#include "pdf/validate.h"
#include "pdf/writer.h"

#include <string>
#include <vector>

namespace pagrino {

// The composer's settings record: the settings that shape a composition run. The settings file
// holds further keys, kept for the file's sake: they are read and checked (a wrong type or value
// fails as for any key) but nothing in a run depends on them, so the record does not carry them.
struct Configuration {
  std::string Path; // the settings file the record was read from
  pdf::Validation ValidationMode = pdf::Validation::Relaxed;
  bool PostProcessValidate = true;
  std::string Eol = "\n";
  bool WriteObjectStream = true;
  bool WriteXRefStream = true;
  // strftime-style layout of the text placeholder %t (see platform::FormatTime).
  std::string TimestampFormat = "%Y-%m-%d %H:%M";
  // strftime-style layout of date fields' dates, which the fields declare to viewers.
  std::string DateFormat = "%Y-%m-%d";
};

// What a composition takes from the settings folder: the record and the installed fonts.
struct Settings {
  Configuration configuration;
  FontCatalogue fonts;
  std::string fontsFolder; // where fonts are installed
  // The warnings of loading (a font file left out), one line each without a line feed; the
  // programs print them and go on.
  std::vector<std::string> warnings;
};

// The form of the written file that the settings ask for.
pdf::WriteOptions WriteOptionsOf(const Configuration& conf);

// The environment variable that names the settings folder itself (the folder of config.yml and
// fonts/) when it holds a non-empty path: for tests, and for administrators who keep the
// settings elsewhere.
inline constexpr const char* kSettingsDirVariable = "PAGRINO_SETTINGS_DIR";

// The settings folder: the one PAGRINO_SETTINGS_DIR names; else "pagrino" in the user's
// configuration folder; else, when the platform reports none, this user's private folder in the
// temporary folder (platform::PrivateTempDir), which fails rather than use a folder that someone
// else could have planted.
Result<std::string> SettingsFolder();

// The settings of the settings folder (SettingsFolder), prepared when it has none. The failure
// text is the reason alone; the programs print it as ConfigDirProblem (settings/messages.h) and
// end with status 1.
Result<Settings> NewDefaultConfiguration();

// Makes the settings folder dir (with every missing parent), its fonts folder and config.yml as
// needed, reads and checks the settings, installs the built-in font into a fonts folder without
// entries and enters every prepared font in the catalogue. A prepared-font file that cannot be
// read (not a regular file, unreadable, not a prepared font, too large) is left out with a
// warning naming it. config.yml is written whole under a
// temporary name and then given its name, unless a config.yml appeared meanwhile (another process's
// file wins); one that is there is never rewritten. Only regular files are read, config.yml up to
// kSettingsFileLimit bytes and prepared fonts up to kPreparedFontLimit.
Result<Settings> EnsureDefaultConfigIn(const std::string& dir);

// EnsureDefaultConfigIn for the folder "pagrino" in base.
Result<Settings> EnsureDefaultConfigAt(const std::string& base);

} // namespace pagrino
