#include "settings/configuration.h"

#include "fonts/builtinFont.h"
#include "fonts/catalogue.h"
#include "fonts/preparedFont.h"
#include "settings/messages.h"
#include "settings/settingsFile.h"
#include "settingsFixture.h"
#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <regex>

namespace pagrino {

using wendmark::test::Failure;
using wendmark::test::Reason;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace {

namespace fs = std::filesystem;

TEST_F(EnsureDefaultConfig, FirstRunMakesFolderFileAndFont) {
  // The base itself need not exist yet: every missing parent is made.
  const std::string deeper = (base / "a" / "b").string();
  ASSERT_FALSE(load(deeper));
  const fs::path dir = base / "a" / "b" / "pagrino";

  const std::string text = slurp(dir / "config.yml");
  const std::regex created("\n# Created: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2} #\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, created)) << text;
  // Byte for byte the new-file text, but for the moment of making.
  std::string expected = NewSettingsFileText(platform::LocalTime{});
  const size_t line3 = expected.find("\n# Created: ");
  expected.replace(line3, expected.find('\n', line3 + 1) - line3 + 1, m.str());
  EXPECT_EQ(text, expected);

  const fs::path font = dir / "fonts" / "Roboto-Regular.pgf";
  ASSERT_TRUE(fs::is_regular_file(font));
  if (wendmark::test::HasFileModes()) {
    // A data file: read and write for all, less the umask, and no one may run it.
    const auto perms = fs::status(dir / "config.yml").permissions();
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none);
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(fs::status(font).permissions() & fs::perms::owner_exec, fs::perms::none);
  }
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(dir / "fonts")) {
    entries.push_back(e.path().filename().string());
  }
  EXPECT_EQ(entries, std::vector<std::string>{"Roboto-Regular.pgf"}) << "no temporary left";

  EXPECT_EQ(settings.fontsFolder, (dir / "fonts").string());
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
  const auto loaded = loadedFont("Roboto-Regular");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->postScriptName, "Roboto-Regular");
  EXPECT_EQ(loaded->fontData.view(), BuiltinFontProgram());

  // The record read from the new file.
  const Configuration& conf = settings.configuration;
  EXPECT_EQ(conf.Path, (dir / "config.yml").string());
  EXPECT_EQ(conf.Eol, "\n");
  EXPECT_EQ(conf.ValidationMode, pdf::Validation::Relaxed);
}

TEST_F(EnsureDefaultConfig, SecondRunReadsButDoesNotRewrite) {
  ASSERT_FALSE(load(base.str()));
  std::string text = slurp(configFile());
  text.replace(text.find("eol: EolLF"), 10, "eol: EolCRLF");
  spill(configFile(), text);
  const std::string fontBytes = slurp(fontFile());
  // A day back: a font written again would have the time of writing.
  const fs::file_time_type marked = fs::last_write_time(fontFile()) - std::chrono::hours(24);
  fs::last_write_time(fontFile(), marked);

  ASSERT_FALSE(load(base.str()));
  EXPECT_EQ(slurp(configFile()), text);
  EXPECT_EQ(settings.configuration.Eol, "\r\n");
  EXPECT_EQ(fs::last_write_time(fontFile()), marked) << "font written again";
  EXPECT_EQ(slurp(fontFile()), fontBytes);
}

TEST_F(EnsureDefaultConfig, DeletedFontIsInstalledAgain) {
  ASSERT_FALSE(load(base.str()));
  const std::string fontBytes = slurp(fontFile());
  fs::remove(fontFile());

  ASSERT_FALSE(load(base.str()));
  EXPECT_EQ(slurp(fontFile()), fontBytes);
  EXPECT_TRUE(settings.fonts.has("Roboto-Regular"));
}

// Without its file the built-in font is still registered, prepared from the program the
// composer carries when it is first asked for.
TEST_F(EnsureDefaultConfig, FontsFolderWithAnyEntryIsNotInstalledInto) {
  prepare(NewSettingsFileText(platform::Now()));
  spill(fontsDir() / "notes.txt", "not a font");
  ASSERT_FALSE(load(base.str()));
  EXPECT_FALSE(fs::exists(fontFile()));
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
  const auto builtin = loadedFont("Roboto-Regular");
  ASSERT_NE(builtin, nullptr);
  EXPECT_EQ(builtin->fontData.view(), BuiltinFontProgram());
  EXPECT_EQ(builtin->postScriptName, "Roboto-Regular");
}

TEST_F(EnsureDefaultConfig, PreparedFontsLoadUnderTheirFileNames) {
  prepare(NewSettingsFileText(platform::Now()));
  PreparedFont f;
  f.postScriptName = "Small-Font";
  f.charMap = {{65, 1}};
  f.advanceWidths = {0, 500};
  f.fontData = SharedBytes(std::string("x"));
  spill(fontsDir() / "Other.PGF", EncodePreparedFont(f)); // the extension in any case
  spill(fontsDir() / "Other.pgf.bak", "ignored: not the extension");

  ASSERT_FALSE(load(base.str()));
  EXPECT_EQ(settings.fonts.names(), (std::vector<std::string>{"Other", "Roboto-Regular"}));
  ASSERT_NE(loadedFont("Other"), nullptr);
  EXPECT_EQ(loadedFont("Other")->postScriptName, "Small-Font");
  EXPECT_EQ(loadedFont("Other")->advanceWidths, f.advanceWidths);
}

// The settings check a font file's header; the rest is read, and checked, when the font is
// first asked for.
TEST_F(EnsureDefaultConfig, DamageBehindTheHeaderShowsWhenTheFontIsRead) {
  prepare(NewSettingsFileText(platform::Now()));
  PreparedFont f;
  f.postScriptName = "Small-Font";
  f.charMap = {{65, 1}};
  f.advanceWidths = {0, 500};
  f.fontData = SharedBytes(std::string("font program"));
  std::string bytes = EncodePreparedFont(f);
  bytes.back() ^= 0x20; // a flipped bit in the font program
  spill(fontsDir() / "Bent.pgf", bytes);

  ASSERT_FALSE(load(base.str()));
  EXPECT_TRUE(settings.fonts.has("Bent"));
  auto bent = settings.fonts.load("Bent");
  ASSERT_FALSE(bent.ok());
  EXPECT_EQ(bent.error().message(),
            (fontsDir() / "Bent.pgf").string() + ": damaged prepared font (checksum mismatch)");
  EXPECT_EQ(loadedFont("Bent"), nullptr);
  EXPECT_EQ(loadedFont("Unknown"), nullptr);
}

TEST_F(EnsureDefaultConfig, Failures) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string reason; // "@" stands for the settings folder
  };
  const std::string good = NewSettingsFileText(platform::Now());
  std::vector<Case> cases = {
      {"empty settings file", [&] { prepare(""); },
       "@/config.yml holds no settings: delete it, and the next run writes it again with the "
       "defaults"},
      {"eol X",
       [&] {
         prepare(
             "validationMode: ValidationRelaxed\neol: X\nunit: points\nencryptKeyLength: 256\n");
       },
       "invalid eol: X"},
      {"key length 64",
       [&] {
         prepare(
             "validationMode: ValidationRelaxed\neol: EolLF\nunit: points\nencryptKeyLength: 64\n");
       },
       "encryptKeyLength possible values: 40, 128, 256, got: 64"},
      {"wrong type", [&] { prepare(good + "optimize: [yes]\n"); },
       "yaml-cpp: error at line 67, column 11: bad conversion"},
      {"settings file that is a folder", [&] { fs::create_directories(configFile()); },
       "open @/config.yml: " + Reason(Failure::IsFolder)},
      {"huge settings file",
       [&] {
         prepare(good);
         fs::resize_file(configFile(), kSettingsFileLimit + 1);
       },
       "read @/config.yml: file too large (over 1048576 bytes)"},
      {"settings folder that is a file", [&] { spill(settingsDir(), "x"); },
       "mkdir @: " + Reason(Failure::NotFolder)},
  };
  // Only regular files are read, and only so much: nothing hangs on a FIFO or reads on and on
  // from a device.
  if (wendmark::test::HasPosixFiles()) {
    cases.push_back({"settings file that is a FIFO",
                     [&] {
                       fs::create_directories(fontsDir());
                       wendmark::test::MakeFifo(configFile().string());
                     },
                     "open @/config.yml: not a regular file"});
    cases.push_back({"settings file linked to /dev/zero",
                     [&] {
                       fs::create_directories(fontsDir());
                       wendmark::test::MakeLink("/dev/zero", configFile().string());
                     },
                     "open @/config.yml: not a regular file"});
  }
  if (wendmark::test::HasLinks()) {
    cases.push_back({"settings file linked to nothing",
                     [&] {
                       fs::create_directories(fontsDir());
                       wendmark::test::MakeLink((base / "nowhere").string(), configFile().string());
                     },
                     "open @/config.yml: " + Reason(Failure::Missing)});
  }
  for (const auto& c : cases) {
    fs::remove_all(settingsDir());
    c.arrange();
    std::string reason = c.reason;
    if (const size_t at = reason.find('@'); at != std::string::npos) {
      // The path below the folder is written with the platform's separator.
      std::replace(reason.begin() + static_cast<std::ptrdiff_t>(at), reason.end(), '/',
                   static_cast<char>(fs::path::preferred_separator));
      reason.replace(at, 1, settingsDir().string());
    }
    const Error e = load(base.str());
    ASSERT_TRUE(e) << c.what;
    EXPECT_EQ(e.message(), reason) << c.what;
    EXPECT_FALSE(fs::exists(base / "nowhere")) << c.what << ": written through a link";
  }
}

// A font file that cannot be read is left out with one warning naming it, and everything else
// loads as before: most runs need no user font, and none needs every one.
TEST_F(EnsureDefaultConfig, FontFilesThatCannotBeReadAreLeftOutWithAWarning) {
  struct Case {
    const char* what;
    std::string entry; // the file's name in the fonts folder
    std::function<void(const fs::path&)> arrange;
    std::string reason; // "@" stands for the file's path
  };
  PreparedFont f;
  f.postScriptName = "F";
  f.advanceWidths = {0};
  f.fontData = SharedBytes(std::string("x"));
  const std::string font = EncodePreparedFont(f);
  std::vector<Case> cases = {
      {"junk", "Fake.pgf", [](const fs::path& p) { spill(p, "hello"); },
       "@: not a prepared font (bad magic)"},
      {"empty", "Empty.pgf", [](const fs::path& p) { spill(p, ""); },
       "@: not a prepared font (bad magic)"},
      {"header cut short", "Short.pgf", [&](const fs::path& p) { spill(p, font.substr(0, 20)); },
       "@: damaged prepared font (truncated: 20 of 48 header bytes)"},
      {"truncated", "Cut.pgf",
       [&](const fs::path& p) { spill(p, font.substr(0, font.size() - 1)); },
       "@: damaged prepared font (length: header says 52 bytes, file has 51)"},
      {"a folder", "Dir.pgf", [](const fs::path& p) { fs::create_directories(p); },
       "open @: " + Reason(Failure::IsFolder)},
      {"too large", "Huge.pgf",
       [&](const fs::path& p) {
         spill(p, font);
         fs::resize_file(p, kPreparedFontLimit + 1);
       },
       "read @: file too large (over 67108864 bytes)"},
      {"the built-in font's file, junk", "Roboto-Regular.pgf",
       [](const fs::path& p) { spill(p, "junk"); }, "@: not a prepared font (bad magic)"},
  };
  if (wendmark::test::HasPosixFiles()) {
    // Windows file names hold no control characters.
    cases.push_back({"a name with control bytes", "Bad\x1b[31m.pgf",
                     [](const fs::path& p) { spill(p, "x"); },
                     "@: not a prepared font (bad magic)"});
    cases.push_back({"a FIFO", "Pipe.pgf",
                     [](const fs::path& p) { wendmark::test::MakeFifo(p.string()); },
                     "open @: not a regular file"});
  }
  if (wendmark::test::HasLinks()) {
    cases.push_back({"a link to nothing", "Gone.pgf",
                     [&](const fs::path& p) {
                       wendmark::test::MakeLink((base / "nowhere").string(), p.string());
                     },
                     "open @: " + Reason(Failure::Missing)});
  }
  PreparedFont good;
  good.postScriptName = "Good-Font";
  good.advanceWidths = {0, 500};
  good.fontData = SharedBytes(std::string("font program"));
  for (const auto& c : cases) {
    fs::remove_all(settingsDir());
    prepare(NewSettingsFileText(platform::Now()));
    spill(fontsDir() / "Good.pgf", EncodePreparedFont(good));
    const fs::path bad = fontsDir() / c.entry;
    c.arrange(bad);
    std::string reason = c.reason;
    reason.replace(reason.find('@'), 1, msg::EscapeControls(bad.string()));

    const Error e = load(base.str());
    ASSERT_FALSE(e) << c.what << ": " << e.message();
    EXPECT_EQ(settings.warnings, std::vector<std::string>{"pagrino: font left out: " + reason})
        << c.what;
    EXPECT_EQ(settings.fonts.names(), (std::vector<std::string>{"Good", "Roboto-Regular"}))
        << c.what;
    ASSERT_NE(loadedFont("Good"), nullptr) << c.what;
    // Without its file the built-in font is drawn from the program's own copy.
    const auto builtin = loadedFont("Roboto-Regular");
    ASSERT_NE(builtin, nullptr) << c.what;
    EXPECT_EQ(builtin->fontData.view(), BuiltinFontProgram()) << c.what;
    EXPECT_FALSE(fs::exists(base / "nowhere")) << c.what << ": written through a link";
  }
  EXPECT_EQ(msg::EscapeControls("Bad\x1b[31m.pgf\xff"), "Bad\\x1b[31m.pgf\\xff");
}

// Damage that only reading the whole file shows (a flipped bit): the built-in font is then
// drawn from the program's own copy, and each document that uses it is told so.
TEST_F(EnsureDefaultConfig, DamagedBuiltinFontFileFallsBackToTheProgramsCopy) {
  ASSERT_FALSE(load(base.str()));
  std::string bytes = slurp(fontFile());
  bytes[bytes.size() / 2] ^= 0x08;
  spill(fontFile(), bytes);

  ASSERT_FALSE(load(base.str()));
  EXPECT_TRUE(settings.warnings.empty()) << "the header is whole";
  for (int use = 0; use < 2; ++use) {
    auto font = settings.fonts.load("Roboto-Regular");
    ASSERT_TRUE(font.ok()) << font.error().message();
    ASSERT_NE(font->font, nullptr);
    EXPECT_EQ(font->font->fontData.view(), BuiltinFontProgram());
    EXPECT_EQ(font->warning, "pagrino: " + fontFile().string() +
                                 ": damaged prepared font (checksum mismatch); the "
                                 "program's own copy of Roboto-Regular is used instead")
        << "use " << use;
  }
  EXPECT_EQ(slurp(fontFile()), bytes) << "the user's file is left as it is";
}

// Another process's unfinished installation does not count as an entry of the fonts folder.
TEST_F(EnsureDefaultConfig, UnfinishedInstallOfAnotherProcessIsNoEntry) {
  prepare(NewSettingsFileText(platform::Now()));
  spill(fontsDir() / "Roboto-Regular.pgf.part0123456789ab", "half");
  ASSERT_FALSE(load(base.str()));
  EXPECT_TRUE(fs::is_regular_file(fontFile()));
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
}

} // namespace
} // namespace pagrino
