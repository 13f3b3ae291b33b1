#include "settings/fontInstall.h"

#include "settingsFixture.h"
#include "support/platform.h"
#include "support/sfnt.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pagrino {
namespace {

namespace fs = std::filesystem;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
using wendmark::test::WithFsType;
using wendmark::test::WithTableRenamed;

const std::vector<std::string> kStandard = {"Courier", "Helvetica", "Times-Roman"};

std::string roboto(const std::string& face) {
  return std::string(WENDMARK_ROBOTO_DIR) + "/Roboto-" + face + ".ttf";
}

// Settings loaded from a folder of the test's own.
class InstallFont : public EnsureDefaultConfig {
protected:
  void SetUp() override { ASSERT_FALSE(load(base.str()).failed()); }

  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fontsDir())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // A font file made from another with a change, in the test's own folder.
  std::string variant(const std::string& name, const std::string& program) {
    const std::string path = (base / name).string();
    spill(path, program);
    return path;
  }
};

TEST_F(InstallFont, PreparesRegistersAndRefusesTheNameAgain) {
  Result<std::string> name = InstallFontFile(settings, roboto("Bold"), kStandard);
  ASSERT_TRUE(name.ok()) << name.error().message();
  EXPECT_EQ(*name, "Roboto-Bold");
  EXPECT_EQ(folder(), (std::vector<std::string>{"Roboto-Bold.pgf", "Roboto-Regular.pgf"}))
      << "no temporary file left";
  EXPECT_EQ(settings.fonts.names(), (std::vector<std::string>{"Roboto-Bold", "Roboto-Regular"}));
  const auto bold = loadedFont("Roboto-Bold");
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->fontData.view(), slurp(roboto("Bold")));

  // A later process loads it from the folder like any prepared font.
  ASSERT_FALSE(load(base.str()).failed());
  EXPECT_TRUE(settings.fonts.has("Roboto-Bold"));

  Result<std::string> again = InstallFontFile(settings, roboto("Bold"), kStandard);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message(), "pagrino: cannot install " + roboto("Bold") +
                                         ": a font named Roboto-Bold is already installed");
}

TEST_F(InstallFont, Refusals) {
  const std::string medium = slurp(roboto("Medium"));
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> reserved;
    std::string message; // "@" stands for the file's name
  };
  const std::vector<Case> cases = {
      {"missing file", (base / "missing.ttf").string(), kStandard,
       "open @: " + wendmark::test::Reason(wendmark::test::Failure::Missing)},
      {"text file", variant("notes.ttf", std::string(4096, 'x')), kStandard,
       "pagrino: cannot install @: not a font file"},
      {"cut font", variant("cut.ttf", medium.substr(0, 2000)), kStandard,
       "pagrino: cannot install @: not a font file, or a damaged one (FreeType error 144)"},
      {"outlines that are not TrueType's",
       variant("cff.ttf", WithTableRenamed(medium, "glyf", "glyX")), kStandard,
       "pagrino: cannot install @: not a TrueType font (PostScript outlines)"},
      {"restricted licence", variant("r.ttf", WithFsType(medium, 0x0002)), kStandard,
       "pagrino: cannot install @: its licence does not allow embedding"},
      {"bitmaps only", variant("b.ttf", WithFsType(medium, 0x0200)), kStandard,
       "pagrino: cannot install @: its licence allows embedding bitmaps only"},
      {"no subsetting", variant("s.ttf", WithFsType(medium, 0x0104)), kStandard,
       "pagrino: cannot install @: its licence does not allow embedding a subset"},
      {"a standard font's name, in another case",
       roboto("Medium"),
       {"roboto-medium"},
       "pagrino: cannot install @: roboto-medium is the name of a standard font"},
      {"the built-in font", roboto("Regular"), kStandard,
       "pagrino: cannot install @: a font named Roboto-Regular is already installed"},
  };
  for (const Case& c : cases) {
    Result<std::string> name = InstallFontFile(settings, c.file, c.reserved);
    ASSERT_FALSE(name.ok()) << c.what;
    std::string want = c.message;
    want.replace(want.find('@'), 1, c.file);
    EXPECT_EQ(name.error().message(), want) << c.what;
  }
  EXPECT_EQ(folder(), std::vector<std::string>{"Roboto-Regular.pgf"});
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
}

TEST_F(InstallFont, LicenceBitsThatAllowEmbedding) {
  const std::string medium = slurp(roboto("Medium"));
  // Preview and print; and, in an old font, restricted together with editable, of which the
  // less restrictive counts.
  for (const uint16_t bits : {uint16_t{0x0004}, uint16_t{0x000A}}) {
    fs::remove(fontsDir() / "Roboto-Medium.pgf");
    ASSERT_FALSE(load(base.str()).failed());
    Result<std::string> name =
        InstallFontFile(settings, variant("m.ttf", WithFsType(medium, bits)), {});
    ASSERT_TRUE(name.ok()) << bits << ": " << name.error().message();
    EXPECT_EQ(*name, "Roboto-Medium");
  }
}

// Another process may have written the file since the settings were loaded.
TEST_F(InstallFont, AFileOfTheNameInTheFolderIsNotOverwritten) {
  spill(fontsDir() / "ROBOTO-MEDIUM.pgf", "someone else's");
  Result<std::string> name = InstallFontFile(settings, roboto("Medium"), kStandard);
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(name.error().message(), "pagrino: cannot install " + roboto("Medium") +
                                        ": a font named Roboto-Medium is already installed");
  EXPECT_EQ(slurp(fontsDir() / "ROBOTO-MEDIUM.pgf"), "someone else's");
}

} // namespace
} // namespace pagrino
