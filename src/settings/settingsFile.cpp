#include "settings/settingsFile.h"

#include "base/version.h"
#include "settings/messages.h"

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
  Configuration conf;
  std::string validationMode;
  std::string eol;
  std::string unit;
  std::string units;
  int encryptKeyLength = 0;
  bool empty = false; // the file holds nothing but blanks and comments
};

// Every key that the file may hold, with what it sets. A null value leaves the field at its
// zero value, like a missing key.
using Setter = std::function<void(const YAML::Node&, RawSettings&)>;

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

Setter layout(std::string Configuration::*field) {
  return [field](const YAML::Node& v, RawSettings& raw) {
    raw.conf.*field = v.IsNull() ? std::string() : v.as<std::string>();
  };
}

// A key that the file keeps but that shapes nothing in a run: its value must still be of its
// type, as in any settings file that the composer has ever written.
template <class T> Setter checkedOnly() {
  return [](const YAML::Node& v, RawSettings&) {
    if (!v.IsNull()) {
      (void)v.as<T>();
    }
  };
}

const std::vector<std::pair<std::string_view, Setter>>& setters() {
  static const std::vector<std::pair<std::string_view, Setter>> table = {
      {"checkFileNameExt", checkedOnly<bool>()},
      {"reader15", checkedOnly<bool>()},
      {"decodeAllStreams", checkedOnly<bool>()},
      {"validationMode", text(&RawSettings::validationMode)},
      {"postProcessValidate", flag(&Configuration::PostProcessValidate)},
      {"eol", text(&RawSettings::eol)},
      {"writeObjectStream", flag(&Configuration::WriteObjectStream)},
      {"writeXRefStream", flag(&Configuration::WriteXRefStream)},
      {"encryptUsingAES", checkedOnly<bool>()},
      {"encryptKeyLength",
       [](const YAML::Node& v, RawSettings& raw) {
         raw.encryptKeyLength = v.IsNull() ? 0 : v.as<int>();
       }},
      {"permissions", checkedOnly<int64_t>()},
      {"unit", text(&RawSettings::unit)},
      {"units", text(&RawSettings::units)},
      {"timestampFormat", layout(&Configuration::TimestampFormat)},
      {"dateFormat", layout(&Configuration::DateFormat)},
      {"optimize", checkedOnly<bool>()},
      {"optimizeResourceDicts", checkedOnly<bool>()},
      {"optimizeDuplicateContentStreams", checkedOnly<bool>()},
      {"createBookmarks", checkedOnly<bool>()},
      {"needAppearances", checkedOnly<bool>()},
  };
  return table;
}

// A missing key leaves its field at false, 0 or empty.
RawSettings zeroSettings() {
  RawSettings raw;
  Configuration& c = raw.conf;
  c.PostProcessValidate = false;
  c.Eol.clear();
  c.WriteObjectStream = false;
  c.WriteXRefStream = false;
  c.TimestampFormat.clear();
  c.DateFormat.clear();
  return raw;
}

Result<RawSettings> readYAML(std::string_view text) {
  RawSettings raw = zeroSettings();
  try {
    const YAML::Node root = YAML::Load(std::string(text));
    if (root.IsNull()) {
      raw.empty = true;
      return raw;
    }
    if (!root.IsMap()) {
      return Error::msg(
          YAML::Exception(root.Mark(), "settings are not a map of keys to values").what());
    }
    for (const auto& entry : root) {
      if (!entry.first.IsScalar()) {
        continue;
      }
      const std::string& key = entry.first.Scalar();
      for (const auto& [name, set] : setters()) {
        if (key == name) {
          set(entry.second, raw);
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

std::string NewSettingsFileText(const platform::LocalTime& created) {
  std::string out;
  out += "#############################\n";
  out += "# pagrino ";
  out += kVersionLabel;
  out += "         #\n";
  out += "# Created: " + platform::FormatTime(created, "%Y-%m-%d %H:%M") + " #\n";
  out += kDefaultSettingsText;
  return out;
}

namespace {

// True when the text is three comment lines followed by exactly the default settings: what the
// composer writes on first use, whatever version and moment its header names. Such a file reads
// as the default record, and reading it with the YAML reader would cost most of a short run.
bool isUntouchedDefaultText(std::string_view text) {
  for (int line = 0; line < 3; ++line) {
    if (text.empty() || text.front() != '#') {
      return false;
    }
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      return false;
    }
    text.remove_prefix(end + 1);
  }
  return text == kDefaultSettingsText;
}

} // namespace

Result<Configuration> ParseSettingsFile(std::string_view text, const std::string& path) {
  if (isUntouchedDefaultText(text)) {
    Configuration conf;
    conf.Path = path;
    return conf;
  }
  auto read = readYAML(text);
  if (!read.ok()) {
    return read.error();
  }
  RawSettings& raw = *read;
  // Every required key missing at once: say so rather than name the first of them.
  if (raw.empty) {
    return Error::msg(msg::SettingsFileEmpty(path));
  }
  Configuration conf = std::move(raw.conf);

  if (raw.validationMode == "ValidationStrict") {
    conf.ValidationMode = pdf::Validation::Strict;
  } else if (raw.validationMode == "ValidationRelaxed") {
    conf.ValidationMode = pdf::Validation::Relaxed;
  } else {
    return Error::msg(msg::InvalidValidationMode(raw.validationMode));
  }

  if (raw.eol == "EolLF") {
    conf.Eol = "\n";
  } else if (raw.eol == "EolCR") {
    conf.Eol = "\r";
  } else if (raw.eol == "EolCRLF") {
    conf.Eol = "\r\n";
  } else {
    return Error::msg(msg::InvalidEol(raw.eol));
  }

  // The unit of lengths is checked but nothing the composer reads is given in it.
  const std::string& unit = raw.unit.empty() ? raw.units : raw.unit;
  if (unit != "points" && unit != "inches" && unit != "cm" && unit != "mm") {
    return Error::msg(msg::InvalidUnit(unit));
  }

  if (raw.encryptKeyLength != 40 && raw.encryptKeyLength != 128 && raw.encryptKeyLength != 256) {
    return Error::msg(msg::InvalidEncryptKeyLength(raw.encryptKeyLength));
  }

  conf.Path = path;
  return conf;
}

pdf::WriteOptions WriteOptionsOf(const Configuration& conf) {
  return pdf::WriteOptions{conf.Eol, conf.WriteObjectStream, conf.WriteXRefStream};
}

} // namespace pagrino
