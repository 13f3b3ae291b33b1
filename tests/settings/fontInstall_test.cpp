/*
 * Installs TrueType files into a settings folder made for each test and checks the result in three
 * places: the returned name or error, the files in the fonts folder, and the names the loaded
 * settings know. The fixture loads the settings first, which puts the built-in font in place, and
 * tests that install one name repeatedly delete its file and load again between rounds. Font files
 * are made by changing one property of a real Roboto face, so that a refusal can be traced to that
 * change. Two threads racing for one name, and a file the settings have not seen, test that the
 * folder, not only the memory, decides who owns a name.
 */
#include "settings/fontInstall.h"

#include "fonts/fontPreparer.h"
#include "settingsFixture.h"
#include "support/platform.h"
#include "support/sfnt.h"
#include "support/tempDir.h"
#include "truetype/font.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pagrino {
namespace {

namespace fs = std::filesystem;
using wendmark::test::AsCollection;
using wendmark::test::AsWoff;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
using wendmark::test::WithCmapPastItsEnd;
using wendmark::test::WithFsType;
using wendmark::test::WithPostScriptName;
using wendmark::test::WithTableRenamed;
using wendmark::test::WithTableU16;

// Passed as the reserved names. None of them matches a Roboto face, so a test that uses this list
// is not refused on its account.
const std::vector<std::string> kStandard = {"Courier", "Helvetica", "Times-Roman"};

// The face is the exact part of the file name: "Bold" gives Roboto-Bold.ttf in the directory that
// the build names.
std::string roboto(const std::string& face) {
  return std::string(WENDMARK_ROBOTO_DIR) + "/Roboto-" + face + ".ttf";
}

// Settings loaded from a folder of the test's own.
class InstallFont : public EnsureDefaultConfig {
protected:
  // The first load creates the fonts folder and installs Roboto-Regular.pgf, which is why that
  // file appears in the expected listings. A failure here keeps the test body from running.
  void SetUp() override { ASSERT_FALSE(load(base.str())); }

  std::vector<std::string> folder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fontsDir())) {
      names.push_back(e.path().filename().string());
    }
    // A directory iterator gives entries in no set order, so they are sorted before being compared
    // with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A font file made from another with a change, in the test's own folder.
  std::string variant(const std::string& name, const std::string& program) {
    // The file goes beside the settings folder, not into the fonts folder, so folder() does not
    // list it.
    const std::string path = (base / name).string();
    spill(path, program);
    return path;
  }
};

TEST_F(InstallFont, PreparesRegistersAndRefusesTheNameAgain) {
  Result<std::string> name =
      InstallFontFile(settings, roboto("Bold"), kStandard, truetype::CheckDrawable);
  ASSERT_TRUE(name.ok()) << name.error().message();
  EXPECT_EQ(*name, "Roboto-Bold");
  EXPECT_EQ(folder(), (std::vector<std::string>{"Roboto-Bold.pgf", "Roboto-Regular.pgf"}))
      << "no temporary file left";
  // No load has come in between: the installation itself added the name to these settings.
  EXPECT_EQ(settings.fonts.names(), (std::vector<std::string>{"Roboto-Bold", "Roboto-Regular"}));
  const auto bold = loadedFont("Roboto-Bold");
  ASSERT_NE(bold, nullptr);
  // The prepared font carries the TrueType file byte for byte.
  EXPECT_EQ(bold->fontData.view(), slurp(roboto("Bold")));

  // A later process loads it from the folder like any prepared font.
  ASSERT_FALSE(load(base.str()));
  EXPECT_TRUE(settings.fonts.has("Roboto-Bold"));

  Result<std::string> again =
      InstallFontFile(settings, roboto("Bold"), kStandard, truetype::CheckDrawable);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message(), "pagrino: cannot install " + roboto("Bold") +
                                         ": a font named Roboto-Bold is already installed");
}

TEST_F(InstallFont, Refusals) {
  // Medium is not installed by SetUp, so a variant that keeps its name cannot be refused as
  // already installed, which would hide the reason under test.
  const std::string medium = slurp(roboto("Medium"));
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> reserved;
    std::string message; // "@" stands for the file's name
  };
  // Building the table already writes the variant files, before the first installation is tried.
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
      // Fonts that FreeType reads but documents cannot draw with.
      {"WOFF", variant("w.woff", AsWoff(medium)), kStandard,
       "pagrino: cannot install @: a WOFF font; install the TrueType font (.ttf) it was made "
       "from"},
      {"collection", variant("c.ttc", AsCollection(medium)), kStandard,
       "pagrino: cannot install @: a font collection; install one TrueType font (.ttf) of it"},
      {"no horizontal metrics", variant("h.ttf", WithTableU16(medium, "hhea", 34, 0)), kStandard,
       "pagrino: cannot install @: it has no horizontal metrics (hhea)"},
      {"char map past its end", variant("m.ttf", WithCmapPastItsEnd(medium)), kStandard,
       "pagrino: cannot install @: its character map cannot be read for drawing (U+0000)"},
      {"a name that names a description's own font",
       variant("d.ttf", WithPostScriptName(medium, "$label")), kStandard,
       "pagrino: cannot install @: its name $label starts with \"$\", which in a description "
       "names a font of the description's own"},
      {"a name too long for a subset's name",
       variant("l.ttf", WithPostScriptName(medium, std::string(121, 'L'))), kStandard,
       "pagrino: cannot install @: its name is 121 bytes long, more than the 120 that a "
       "subset's name in a PDF file leaves it"},
  };
  for (const Case& c : cases) {
    Result<std::string> name =
        InstallFontFile(settings, c.file, c.reserved, truetype::CheckDrawable);
    ASSERT_FALSE(name.ok()) << c.what;
    std::string want = c.message;
    // Every message needs an "@": without one, find gives npos and replace throws
    // std::out_of_range.
    want.replace(want.find('@'), 1, c.file);
    EXPECT_EQ(name.error().message(), want) << c.what;
  }
  // Settings and folder are not reset between the cases, so one look at the end shows whether any
  // refusal left a file or a name behind.
  EXPECT_EQ(folder(), std::vector<std::string>{"Roboto-Regular.pgf"});
  EXPECT_EQ(settings.fonts.names(), std::vector<std::string>{"Roboto-Regular"});
}

TEST_F(InstallFont, NamesUpToTheLimitInstall) {
  // The limit itself is allowed: 120 bytes install, while 121 are refused in Refusals.
  const std::string longest(120, 'L');
  Result<std::string> name = InstallFontFile(
      settings, variant("l.ttf", WithPostScriptName(slurp(roboto("Medium")), longest)), kStandard,
      truetype::CheckDrawable);
  ASSERT_TRUE(name.ok()) << name.error().message();
  EXPECT_EQ(*name, longest);
}

// The check of what drawing needs is the caller's; its reason stands in the refusal.
TEST_F(InstallFont, RefusedByTheDrawingCheck) {
  Result<std::string> name = InstallFontFile(
      settings, roboto("Medium"), kStandard, [](std::shared_ptr<const PreparedFont> f) {
        return Error::msg("cannot draw " + f->postScriptName);
      });
  ASSERT_FALSE(name.ok());
  EXPECT_EQ(name.error().message(),
            "pagrino: cannot install " + roboto("Medium") + ": cannot draw Roboto-Medium");
  // The check receives the font already prepared, yet its refusal leaves neither a font nor a
  // temporary file in the folder.
  EXPECT_EQ(folder(), std::vector<std::string>{"Roboto-Regular.pgf"});
}

// The name is claimed by the file taking it in one step: of two installations of one name at
// once, one wins and the other fails, every time.
TEST_F(InstallFont, OfTwoInstallationsOfOneNameAtOnceOneFails) {
  const std::string medium = slurp(roboto("Medium"));
  const std::string first = variant("first.ttf", medium);
  // Same font name, other embedding bits: this is what lets the comparison of bytes below tell
  // which file won.
  const std::string second = variant("second.ttf", WithFsType(medium, 0x0004));
  for (int attempt = 0; attempt < 30; ++attempt) {
    // The file must go before the load. In the other order the settings would still list the font
    // of the last attempt, and both installations would be refused. On the first attempt there is
    // nothing to remove, which is no error.
    fs::remove(fontsDir() / "Roboto-Medium.pgf");
    ASSERT_FALSE(load(base.str()));
    std::atomic<int> ready{0};
    // Each thread fills only its own slot, and the slots are read after the joins, so no lock is
    // needed.
    std::optional<Result<std::string>> results[2];
    const std::string files[2] = {first, second};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
      // Each installation with settings of its own, as two processes have them.
      threads.emplace_back([&, i, own = settings]() mutable {
        // Each thread counts itself in and spins until both have arrived, so that the two
        // installations start as close together as possible.
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        results[i] = InstallFontFile(own, files[i], kStandard, truetype::CheckDrawable);
      });
    }
    for (auto& t : threads) {
      t.join();
    }
    // Unequal means exactly one success; two winners or two losers would both compare equal.
    ASSERT_NE(results[0]->ok(), results[1]->ok()) << "attempt " << attempt;
    // If results[0] succeeded, loser is 1 and 1 - loser is 0, the winner's index into results and
    // files.
    const int loser = results[0]->ok() ? 1 : 0;
    EXPECT_EQ(*results[1 - loser].value(), "Roboto-Medium");
    // The loser of a race gets the same message as someone who installs the font later.
    EXPECT_EQ(results[loser]->error().message(),
              "pagrino: cannot install " + files[loser] +
                  ": a font named Roboto-Medium is already installed")
        << "attempt " << attempt;
    // The installed file is the winner's font.
    ASSERT_FALSE(load(base.str()));
    // The threads worked on copies of the settings, so the fixture knows the font only through the
    // load just above.
    ASSERT_NE(loadedFont("Roboto-Medium"), nullptr);
    EXPECT_EQ(slurp(files[1 - loser]), loadedFont("Roboto-Medium")->fontData.view())
        << "attempt " << attempt;
  }
}

// The claim itself: a prepared font written without replacing loses to a file of its name.
TEST_F(InstallFont, WritingWithoutReplacingLosesToTheFileThere) {
  // Preparing and writing directly leaves out InstallFontFile and the settings, so only the write
  // can notice the name is taken.
  auto font = PrepareTrueType(slurp(roboto("Medium")));
  ASSERT_TRUE(font.ok());
  ASSERT_TRUE(WritePreparedFontFile(fontsDir().string(), *font, false).ok());
  Result<std::string> again = WritePreparedFontFile(fontsDir().string(), *font, false);
  ASSERT_FALSE(again.ok());
  // The bare reason: InstallFontFile's own message has "pagrino: cannot install" and the file's
  // name before it.
  EXPECT_EQ(again.error().message(), "a font named Roboto-Medium is already installed");
}

TEST_F(InstallFont, LicenceBitsThatAllowEmbedding) {
  const std::string medium = slurp(roboto("Medium"));
  // Preview and print; and, in an old font, restricted together with editable, of which the
  // less restrictive counts.
  for (const uint16_t bits : {uint16_t{0x0004}, uint16_t{0x000A}}) {
    // Both variants are named Roboto-Medium, so the second round needs the first one's file
    // deleted and the settings loaded again.
    fs::remove(fontsDir() / "Roboto-Medium.pgf");
    ASSERT_FALSE(load(base.str()));
    // 0x000A is 0x0002 with 0x0008 added. Refusals shows 0x0002 alone being refused, so the added
    // bit makes the difference. The empty list reserves no names.
    Result<std::string> name = InstallFontFile(settings, variant("m.ttf", WithFsType(medium, bits)),
                                               {}, truetype::CheckDrawable);
    ASSERT_TRUE(name.ok()) << bits << ": " << name.error().message();
    EXPECT_EQ(*name, "Roboto-Medium");
  }
}

// Another process may have written the file since the settings were loaded.
TEST_F(InstallFont, AFileOfTheNameInTheFolderIsNotOverwritten) {
  // Written after SetUp's load, so the settings do not know it. Its capitals differ from
  // Roboto-Medium.pgf, which a case-sensitive file system would let stand beside it, so the
  // refusal has to ignore case. That its content is no prepared font makes no difference.
  spill(fontsDir() / "ROBOTO-MEDIUM.pgf", "someone else's");
  Result<std::string> name =
      InstallFontFile(settings, roboto("Medium"), kStandard, truetype::CheckDrawable);
  ASSERT_FALSE(name.ok());
  // The message gives the name as the font spells it, not as the file in the folder does.
  EXPECT_EQ(name.error().message(), "pagrino: cannot install " + roboto("Medium") +
                                        ": a font named Roboto-Medium is already installed");
  EXPECT_EQ(slurp(fontsDir() / "ROBOTO-MEDIUM.pgf"), "someone else's");
}

} // namespace
} // namespace pagrino
