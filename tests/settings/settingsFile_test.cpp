#include "settings/settingsFile.h"

#include "base/version.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <vector>

namespace pagrino {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

// The defaults, with one key's line replaced (or removed when value is empty).
std::string defaultsWith(const std::string& key, const std::string& value) {
  std::string text = NewSettingsFileText(platform::LocalTime{});
  const std::string start = "\n" + key + ": ";
  const size_t at = text.find(start);
  EXPECT_NE(at, std::string::npos) << key;
  const size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, value.empty() ? "" : key + ": " + value);
  return text;
}

TEST(SettingsFile, NewFileHeaderAndLayout) {
  platform::LocalTime t;
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 5;
  const std::string text = NewSettingsFileText(t);
  const auto ls = lines(text);
  ASSERT_GE(ls.size(), 8u);
  EXPECT_EQ(ls[0], std::string(29, '#'));
  EXPECT_EQ(ls[1], std::string("# pagrino ") + kVersionLabel + "         #");
  EXPECT_EQ(ls[2], "# Created: 2026-03-07 09:05 #");
  EXPECT_EQ(ls[3], "#############################");
  EXPECT_EQ(ls[4], "#   Default configuration   #");
  EXPECT_EQ(ls[5], "#############################");
  EXPECT_EQ(ls[6], "");
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);

  // The keys stand in this order, one line each, every one preceded by a comment, a key of
  // the same group or an empty line.
  const std::vector<std::string> keys = {"checkFileNameExt",
                                         "reader15",
                                         "decodeAllStreams",
                                         "validationMode",
                                         "postProcessValidate",
                                         "eol",
                                         "writeObjectStream",
                                         "writeXRefStream",
                                         "encryptUsingAES",
                                         "encryptKeyLength",
                                         "permissions",
                                         "unit",
                                         "timestampFormat",
                                         "dateFormat",
                                         "optimize",
                                         "optimizeResourceDicts",
                                         "optimizeDuplicateContentStreams",
                                         "createBookmarks",
                                         "needAppearances"};
  std::vector<std::string> seen;
  for (size_t i = 7; i < ls.size(); ++i) {
    if (ls[i].empty() || ls[i][0] == '#') {
      continue;
    }
    seen.push_back(ls[i].substr(0, ls[i].find(':')));
    EXPECT_NE(ls[i].find(": "), std::string::npos) << ls[i];
  }
  EXPECT_EQ(seen, keys);
  for (const char* commented : {"validationMode", "eol", "permissions", "unit"}) {
    const size_t at = text.find(std::string("\n") + commented + ":");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text[text.rfind('\n', at - 1) + 1], '#') << commented << " has no comment above";
  }
}

// The default text is recognised without the YAML reader; it must read exactly as the reader
// reads it, and one changed byte must send the text back to the reader.
TEST(SettingsFile, DefaultTextShortcutAgreesWithTheReader) {
  const std::string text = NewSettingsFileText(platform::Now());
  const std::string body = text.substr(text.find("\n", text.find("Created:")) + 1);
  // A comment added at the end keeps the same settings but is no longer the default text.
  auto viaReader = ParseSettingsFile(text + "# edited\n", "p");
  auto viaShortcut = ParseSettingsFile(text, "p");
  ASSERT_TRUE(viaReader.ok() && viaShortcut.ok());
  EXPECT_EQ(viaShortcut->Path, viaReader->Path);
  EXPECT_EQ(viaShortcut->ValidationMode, viaReader->ValidationMode);
  EXPECT_EQ(viaShortcut->PostProcessValidate, viaReader->PostProcessValidate);
  EXPECT_EQ(viaShortcut->Eol, viaReader->Eol);
  EXPECT_EQ(viaShortcut->WriteObjectStream, viaReader->WriteObjectStream);
  EXPECT_EQ(viaShortcut->WriteXRefStream, viaReader->WriteXRefStream);
  EXPECT_EQ(viaShortcut->TimestampFormat, viaReader->TimestampFormat);
  EXPECT_EQ(viaShortcut->DateFormat, viaReader->DateFormat);
  // Other header lines (an older version, another moment) read the same.
  EXPECT_TRUE(ParseSettingsFile("#\n#\n#\n" + body, "p").ok());
  // Not the default: an edited value, or header lines that are not comments.
  std::string edited = text;
  edited.replace(edited.find("eol: EolLF"), 10, "eol: EolXX");
  EXPECT_EQ(ParseSettingsFile(edited, "p").error().message(), "invalid eol: EolXX");
  EXPECT_FALSE(ParseSettingsFile("x: [\n#\n#\n" + body, "p").ok());
}

TEST(SettingsFile, DefaultTextReadsAsTheDefaultRecord) {
  auto conf = ParseSettingsFile(NewSettingsFileText(platform::Now()), "/x/config.yml");
  ASSERT_TRUE(conf.ok()) << conf.error().message();
  Configuration want;
  const Configuration& got = *conf;
  EXPECT_EQ(got.Path, "/x/config.yml");
  EXPECT_EQ(got.ValidationMode, want.ValidationMode);
  EXPECT_EQ(got.PostProcessValidate, want.PostProcessValidate);
  EXPECT_EQ(got.Eol, want.Eol);
  EXPECT_EQ(got.WriteObjectStream, want.WriteObjectStream);
  EXPECT_EQ(got.WriteXRefStream, want.WriteXRefStream);
  EXPECT_EQ(got.TimestampFormat, "%Y-%m-%d %H:%M");
  EXPECT_EQ(got.DateFormat, "%Y-%m-%d");

  platform::LocalTime t;
  t.year = 2026;
  t.month = 12;
  t.day = 1;
  t.hour = 23;
  t.minute = 59;
  EXPECT_EQ(platform::FormatTime(t, got.TimestampFormat), "2026-12-01 23:59");
}

TEST(SettingsFile, RejectedValues) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string required = "validationMode: ValidationStrict\neol: EolLF\nunit: mm\n"
                               "encryptKeyLength: 40\n";
  const std::vector<Case> cases = {
      // Nothing but blanks and comments: the file says nothing, and what to do about it.
      {"", "config.yml holds no settings: delete it, and the next run writes it again with the "
           "defaults"},
      {"\n# only a comment\n", "config.yml holds no settings: delete it, and the next run writes "
                               "it again with the defaults"},
      {"\n  \n\t\n", "config.yml holds no settings: delete it, and the next run writes it again "
                     "with the defaults"},
      // A key without a value is a setting, and the first required one is named.
      {"validationMode:\n", "invalid validationMode: "},
      {defaultsWith("validationMode", "Strict"), "invalid validationMode: Strict"},
      {defaultsWith("validationMode", "validationstrict"),
       "invalid validationMode: validationstrict"},
      // Keys match exactly: a key in other case is ignored, so the value is missing.
      {"ValidationMode: ValidationStrict\n", "invalid validationMode: "},
      {defaultsWith("eol", "X"), "invalid eol: X"},
      {defaultsWith("eol", ""), "invalid eol: "},
      // The first failed check wins.
      {"validationMode: V\neol: X\nunit: km\nencryptKeyLength: 1\n", "invalid validationMode: V"},
      {"validationMode: ValidationStrict\neol: X\nunit: km\n", "invalid eol: X"},
      {defaultsWith("unit", "km"), "invalid unit: km"},
      {defaultsWith("unit", ""), "invalid unit: "},
      {defaultsWith("unit", "") + "units: Points\n", "invalid unit: Points"},
      {defaultsWith("encryptKeyLength", "64"),
       "encryptKeyLength possible values: 40, 128, 256, got: 64"},
      {defaultsWith("encryptKeyLength", ""),
       "encryptKeyLength possible values: 40, 128, 256, got: 0"},
      {defaultsWith("encryptKeyLength", "-256"),
       "encryptKeyLength possible values: 40, 128, 256, got: -256"},
      // yaml-cpp's own messages: a value that does not fit its field, a syntax error.
      {required + "reader15: maybe\n", "yaml-cpp: error at line 5, column 11: bad conversion"},
      {required + "permissions: lots\n", "yaml-cpp: error at line 5, column 14: bad conversion"},
      {"validationMode: [ValidationStrict]\n",
       "yaml-cpp: error at line 1, column 17: bad conversion"},
      {"eol: {a: b}\n", "yaml-cpp: error at line 1, column 6: bad conversion"},
      {required + "encryptKeyLength: 99999999999\n",
       "yaml-cpp: error at line 5, column 19: bad conversion"},
      {"validationMode: [\n",
       "yaml-cpp: error at line 2, column 1: end of sequence flow not found"},
      {"a: b: c\n", "yaml-cpp: error at line 1, column 5: illegal map value"},
      {"a: b\n- c\n", "yaml-cpp: error at line 2, column 1: end of map not found"},
      {"just text\n",
       "yaml-cpp: error at line 1, column 1: settings are not a map of keys to values"},
      {"- a\n- b\n",
       "yaml-cpp: error at line 1, column 1: settings are not a map of keys to values"},
  };
  for (const auto& c : cases) {
    auto conf = ParseSettingsFile(c.text, "config.yml");
    ASSERT_FALSE(conf.ok()) << c.text;
    EXPECT_EQ(conf.error().message(), c.reason) << c.text;
  }
}

// Keys that shape nothing in a run (unit, encryption, permissions, ...) are checked, and
// accepted in every form the file allows.
TEST(SettingsFile, AcceptedValues) {
  for (const std::string& text :
       {defaultsWith("unit", "") + "units: cm\n", defaultsWith("unit", "inches") + "units: cm\n",
        defaultsWith("unit", "mm"), defaultsWith("unit", "points"),
        defaultsWith("encryptKeyLength", "40"), defaultsWith("encryptKeyLength", "128"),
        defaultsWith("permissions", "0xFFFF"), defaultsWith("checkFileNameExt", "false")}) {
    auto conf = ParseSettingsFile(text, "p");
    EXPECT_TRUE(conf.ok()) << text << conf.error().message();
  }
  {
    // The layout of date fields when a description gives none.
    auto conf = ParseSettingsFile(defaultsWith("dateFormat", "'%d.%m.%Y'"), "p");
    ASSERT_TRUE(conf.ok()) << conf.error().message();
    EXPECT_EQ(conf->DateFormat, "%d.%m.%Y");
  }
  {
    auto conf = ParseSettingsFile("validationMode: ValidationStrict\neol: EolCRLF\nunits: mm\n"
                                  "encryptKeyLength: 128\npermissions: 0xF8C7\n"
                                  "somethingElse: [1, 2]\npostProcessValidate: false\n"
                                  "timestampFormat: '%H:%M'\n",
                                  "p");
    ASSERT_TRUE(conf.ok()) << conf.error().message();
    EXPECT_EQ(conf->ValidationMode, pdf::Validation::Strict);
    EXPECT_EQ(conf->Eol, "\r\n");
    EXPECT_EQ(conf->TimestampFormat, "%H:%M");
    // Missing keys: false, 0 or empty.
    EXPECT_FALSE(conf->PostProcessValidate);
    EXPECT_FALSE(conf->WriteObjectStream);
    EXPECT_FALSE(conf->WriteXRefStream);
    EXPECT_EQ(conf->DateFormat, "");
  }
  {
    auto conf = ParseSettingsFile(defaultsWith("eol", "EolCR"), "p");
    ASSERT_TRUE(conf.ok()) << conf.error().message();
    EXPECT_EQ(conf->Eol, "\r");
  }
}

TEST(SettingsFile, ArbitraryBytesGiveAReason) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) {
    binary += static_cast<char>((i * 131 + 7) % 256);
  }
  const std::vector<std::string> texts = {
      binary,
      std::string("validationMode: ValidationStrict\0\x01\x02", 36),
      std::string(20000, '['),
      std::string(20000, '{'),
      "a: &x [*x, *x]\n",
      std::string(1 << 20, 'a') + ": b\n",
  };
  for (const auto& t : texts) {
    auto conf = ParseSettingsFile(t, "p");
    ASSERT_FALSE(conf.ok());
    EXPECT_FALSE(conf.error().message().empty());
  }
}

} // namespace
} // namespace pagrino
