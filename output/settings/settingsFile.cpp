/*
 * Produces the text of a fresh settings file and turns such text into a checked Configuration.
 * Parsing has two stages: readYAML starts from zeroed settings and lets a table of setters, looked
 * up by key, fill a RawSettings; ParseSettingsFile then translates the words for validation mode,
 * line end and unit and checks the key length. Exceptions from yaml-cpp end in readYAML and travel
 * on as Error values. The default text has to pass this same parser, because readSettingsFile in
 * configuration.cpp writes it on a first run and hands it straight back for parsing.
 */
#include "output/settings/settingsFile.h"

#include "output/version.h"

#include <yaml-cpp/yaml.h>

#include <exception>
#include <functional>
#include <optional>

namespace pagrino {
namespace {

// Written below the header of a new settings file. Date and time layouts are strftime-style
// and quoted, because a plain YAML scalar cannot begin with "%".
constexpr const char* kDefaultSettingsText = R"(#############################
#   Default configuration   #
#############################

# Check that input file names end in ".pdf".
checkFileNameExt: true

# Reading PDF files: accept 1.5 features, decode every stream.
reader15: true
decodeAllStreams: false

# How strictly a document is checked before writing:
# ValidationStrict
# ValidationRelaxed
validationMode: ValidationRelaxed

# Check the document before writing it.
postProcessValidate: true

# Line end of written files:
# EolLF
# EolCR
# EolCRLF
eol: EolLF

# Structure of written files.
writeObjectStream: true
writeXRefStream: true

# Encryption: AES or RC4, key length 40, 128 or 256.
encryptUsingAES: true
encryptKeyLength: 256

# Permission bits of encrypted files:
# 0xF0C3 no permissions
# 0xF8C7 printing
# 0xFFFF all
permissions: 0xF0C3

# Unit of lengths given to the composer:
# points
# inches
# cm
# mm
unit: points

# Layout of the time placeholder in text: %Y year, %m month, %d day, %H hour, %M minute.
timestampFormat: "%Y-%m-%d %H:%M"

# Layout of dates in date fields.
dateFormat: "%Y-%m-%d"

# Optimise input documents: remove duplicate fonts and images, resource dictionaries and
# content streams.
optimize: true
optimizeResourceDicts: true
optimizeDuplicateContentStreams: false

# Make bookmarks where a description asks for them.
createBookmarks: true

# Leave the drawing of form field appearances to the viewer.
needAppearances: false
)";

// The values as read from the file, before the checks turn them into the record.
struct RawSettings {
  // Flags, numbers and layouts go straight into the record. The strings below wait for
  // ParseSettingsFile, so that an error message can quote the word as it was written.
  Configuration conf;
  std::string validationMode;
  std::string eol;
  std::string unit;
  // Second spelling of the unit key, consulted only when unit is empty.
  std::string units;
};

// Every key that sets something, with what it sets. A null value leaves the field at its
// zero value, like a missing key.
using Setter = std::function<void(const YAML::Node&, RawSettings&)>;

// The returned closure keeps only the member pointer, so one table entry serves every RawSettings.
// An explicit null gives false even for checkFileNameExt, while leaving that key out keeps it
// true. A value that is no boolean makes as<bool> throw, which readYAML catches.
Setter flag(bool Configuration::*field) {
  return [field](const YAML::Node& v, RawSettings& raw) {
    raw.conf.*field = v.IsNull() ? false : v.as<bool>();
  };
}

Setter text(std::string RawSettings::*field) {
  return [field](const YAML::Node& v, RawSettings& raw) {
    raw.*field = v.IsNull() ? std::string() : v.as<std::string>();
  };
}

// Same as text(), but for strings stored in the record itself. The layout is not checked here.
Setter layout(std::string Configuration::*field) {
  return [field](const YAML::Node& v, RawSettings& raw) {
    raw.conf.*field = v.IsNull() ? std::string() : v.as<std::string>();
  };
}

// Built on the first call and constant afterwards. A new setting needs an entry here and a reset
// in zeroSettings; without the entry its key is skipped silently.
const std::vector<std::pair<std::string_view, Setter>>& setters() {
  static const std::vector<std::pair<std::string_view, Setter>> table = {
      {"checkFileNameExt", flag(&Configuration::CheckFileNameExt)},
      {"reader15", flag(&Configuration::Reader15)},
      {"decodeAllStreams", flag(&Configuration::DecodeAllStreams)},
      {"validationMode", text(&RawSettings::validationMode)},
      {"postProcessValidate", flag(&Configuration::PostProcessValidate)},
      {"eol", text(&RawSettings::eol)},
      {"writeObjectStream", flag(&Configuration::WriteObjectStream)},
      {"writeXRefStream", flag(&Configuration::WriteXRefStream)},
      {"encryptUsingAES", flag(&Configuration::EncryptUsingAES)},
      {"encryptKeyLength",
       [](const YAML::Node& v, RawSettings& raw) {
         raw.conf.EncryptKeyLength = v.IsNull() ? 0 : v.as<int>();
       }},
      {"permissions",
       [](const YAML::Node& v, RawSettings& raw) {
         // The conversion accepts hexadecimal as well as decimal, so 0xF0C3 in the file is stored
         // as 61635.
         raw.conf.Permissions = v.IsNull() ? 0 : v.as<int64_t>();
       }},
      {"unit", text(&RawSettings::unit)},
      {"units", text(&RawSettings::units)},
      {"timestampFormat", layout(&Configuration::TimestampFormat)},
      {"dateFormat", layout(&Configuration::DateFormat)},
      {"optimize", flag(&Configuration::Optimize)},
      {"optimizeResourceDicts", flag(&Configuration::OptimizeResourceDicts)},
      {"optimizeDuplicateContentStreams", flag(&Configuration::OptimizeDuplicateContentStreams)},
      {"createBookmarks", flag(&Configuration::CreateBookmarks)},
      {"needAppearances", flag(&Configuration::NeedAppearances)},
  };
  return table;
}

// A missing key leaves its field at false, 0 or empty; only checkFileNameExt defaults to true.
RawSettings zeroSettings() {
  // Configuration's own initialisers are not zero (Eol is "\n", EncryptKeyLength is 256), so they
  // are overwritten one by one. ValidationMode and Unit need no reset: ParseSettingsFile either
  // assigns both or fails.
  RawSettings raw;
  Configuration& c = raw.conf;
  c.CheckFileNameExt = true;
  c.Reader15 = false;
  c.DecodeAllStreams = false;
  c.PostProcessValidate = false;
  c.Eol.clear();
  c.WriteObjectStream = false;
  c.WriteXRefStream = false;
  c.EncryptUsingAES = false;
  c.EncryptKeyLength = 0;
  c.Permissions = 0;
  c.TimestampFormat.clear();
  c.DateFormat.clear();
  c.Optimize = false;
  c.OptimizeResourceDicts = false;
  c.OptimizeDuplicateContentStreams = false;
  c.CreateBookmarks = false;
  c.NeedAppearances = false;
  c.ValidateLinks = false;
  return raw;
}

Result<RawSettings> readYAML(std::string_view text) {
  RawSettings raw = zeroSettings();
  try {
    const YAML::Node root = YAML::Load(std::string(text));
    // An empty file, or one with only comments, loads as null. It yields the zeroed settings,
    // which ParseSettingsFile then rejects for their empty validationMode.
    if (root.IsNull()) {
      return raw;
    }
    // The exception is built only for its what() text, which gives this message the same position
    // prefix as yaml-cpp's own errors.
    if (!root.IsMap()) {
      return Error::msg(
          YAML::Exception(root.Mark(), "settings are not a map of keys to values").what());
    }
    for (const auto& entry : root) {
      // Scalar() has a usable name only for scalar keys, so a list or map used as a key is passed
      // over, as are names the table does not hold.
      if (!entry.first.IsScalar()) {
        continue;
      }
      const std::string& key = entry.first.Scalar();
      for (const auto& [name, set] : setters()) {
        if (key == name) {
          set(entry.second, raw);
          // Names in the table are unique, so the first match is the only one.
          break;
        }
      }
    }
  } catch (const std::exception& e) {
    // yaml-cpp reports syntax errors and values that do not fit their field by exception.
    return Error::msg(e.what());
  }
  return raw;
}

} // namespace

// The header consists of YAML comments, so it never affects parsing. The creation line is 11
// characters, 16 for the time and 2 to close, which matches the 29 of the border.
std::string NewSettingsFileText(const platform::LocalTime& created) {
  std::string out;
  out += "#############################\n";
  out += "# pagrino ";
  out += kVersionLabel;
  out += "         #\n";
  out += "# Created: " + platform::formatTime(created, "%Y-%m-%d %H:%M") + " #\n";
  out += kDefaultSettingsText;
  return out;
}

// Checks run in a fixed order and the first failure is returned, so a file with several mistakes
// reports one at a time. The words are compared exactly, including case.
Result<Configuration> ParseSettingsFile(std::string_view text, const std::string& path) {
  auto read = readYAML(text);
  if (!read.ok()) {
    return read.error();
  }
  RawSettings& raw = *read;
  // Only the record is moved out; the raw strings beside it are still read below.
  Configuration conf = std::move(raw.conf);

  if (raw.validationMode == "ValidationStrict") {
    conf.ValidationMode = Validation::Strict;
  } else if (raw.validationMode == "ValidationRelaxed") {
    conf.ValidationMode = Validation::Relaxed;
  } else {
    // A missing key arrives here as an empty string, so validationMode is in effect required. The
    // same holds for eol.
    return Error::msg("invalid validationMode: " + raw.validationMode);
  }

  if (raw.eol == "EolLF") {
    conf.Eol = "\n";
  } else if (raw.eol == "EolCR") {
    conf.Eol = "\r";
  } else if (raw.eol == "EolCRLF") {
    conf.Eol = "\r\n";
  } else {
    return Error::msg("invalid eol: " + raw.eol);
  }

  // A non-empty unit wins: "unit: cm" with "units: mm" gives centimetres. With both missing the
  // empty string falls through to the error.
  const std::string& unit = raw.unit.empty() ? raw.units : raw.unit;
  if (unit == "points") {
    conf.Unit = LengthUnit::Points;
  } else if (unit == "inches") {
    conf.Unit = LengthUnit::Inches;
  } else if (unit == "cm") {
    conf.Unit = LengthUnit::CM;
  } else if (unit == "mm") {
    conf.Unit = LengthUnit::MM;
  } else {
    return Error::msg("invalid unit: " + unit);
  }

  // Applies even when nothing is going to be encrypted. A missing or null key has become 0 and is
  // refused with "got: 0".
  if (conf.EncryptKeyLength != 40 && conf.EncryptKeyLength != 128 && conf.EncryptKeyLength != 256) {
    return Error::msg("encryptKeyLength possible values: 40, 128, 256, got: " +
                      std::to_string(conf.EncryptKeyLength));
  }

  conf.Path = path;
  // No key in the table sets this, so it is off for every record that comes from a file.
  conf.ValidateLinks = false;
  return conf;
}

} // namespace pagrino
