#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "settings/configuration.h"

#include <cstdint>
#include <string>
#include <string_view>

// The settings file "config.yml": its text as first written, and reading and checking it.
namespace pagrino {

// The largest settings file that is read; the file as first written has about 2 KB.
inline constexpr uint64_t kSettingsFileLimit = 1u << 20;

// The whole text of a new settings file: three header lines (the second carries the version
// label, the third the moment of making) and the default settings.
std::string NewSettingsFileText(const platform::LocalTime& created);

// Reads a settings file's text into a record whose Path is path. A syntax error or a value that
// does not fit its key gives the YAML reader's message; a value that is not allowed gives
// "invalid validationMode: %s", "invalid eol: %s", "invalid unit: %s" or
// "encryptKeyLength possible values: 40, 128, 256, got: %s", checked in that order.
Result<Configuration> ParseSettingsFile(std::string_view text, const std::string& path);

} // namespace pagrino
