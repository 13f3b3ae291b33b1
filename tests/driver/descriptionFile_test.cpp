#include "base/file.h"
#include "descriptionFileFixture.h"
#include "driver/addressText.h"
#include "fixtures/coverSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace wendmark {
namespace {

using test::Failure;
using test::Reason;
using test::Unstamped;
namespace fs = std::filesystem;

// Long enough to see a run wait, short enough to keep the tests quick.
constexpr std::chrono::milliseconds kShortWait{200};

TEST(DescriptionText, FixedTextAroundTheAddress) {
  const std::string addresses[] = {
      "", " \\n \\n \\n", "A \\nB", "x\\\"y", "caf\xC3\xA9 100%", std::string(5000, 'z'),
  };
  EXPECT_EQ(DescriptionText(fixtures::kCoverSheetAddress), fixtures::CoverSheet());
  for (const auto& a : addresses) {
    const std::string text = DescriptionText(a);
    EXPECT_EQ(text, fixtures::CoverSheet(a));
    EXPECT_EQ(text.size(), 374 + a.size() + 116);
    EXPECT_EQ(text.substr(374, a.size()), a);
  }
  EXPECT_EQ(DescriptionText(JoinAddress({})).size(), 499u);
}

// The address is the content of a JSON string: escapes count as the characters they stand for.
TEST(DescriptionText, AddressesTheStandardFontCannotShowTakeTheBuiltInFont) {
  struct Case {
    std::string address;
    const char* font;
  };
  const Case cases[] = {
      {"Name \\nTown", "Helvetica"},
      {"Caf\xC3\xA9 \xE2\x82\xAC"
       "5 \\u00e9\\u20ac",
       "Helvetica"},
      {"T\xC5\xB7 Glas", "Roboto-Regular"},
      {"T\\u0177 Glas", "Roboto-Regular"},
      {"\\u0141\\u00f3d\\u017a", "Roboto-Regular"},
      {"\\ud83d\\ude00", "Roboto-Regular"},
      {"\\\\u0177", "Helvetica"},        // a reverse solidus, then the letters u0177
      {"Caf\xE9 \xC5\xB7", "Helvetica"}, // not UTF-8: the standard font shows the bytes
      {"", "Helvetica"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LabelFont(c.address), c.font) << c.address;
    std::string want = fixtures::CoverSheet(c.address);
    want.replace(want.find("\"Helvetica\""), 11, std::string("\"") + c.font + "\"");
    EXPECT_EQ(DescriptionText(c.address), want) << c.address;
  }
  EXPECT_EQ(DescriptionText("\\u0141").size(), 374 + 5 + 6 + 116u);
}

TEST_F(DescriptionFileSteps, WriteComposeDeleteLeaveOnlyTheSheet) {
  runSteps("Ty Sian \\nHeol 100%");
  EXPECT_FALSE(app_.hasError) << warnings_.text();
  EXPECT_EQ(entries(), std::vector<std::string>{"QVX.pdf"});
  // A typed address keeps its placeholders: the lone "%" is dropped.
  if (test::CanRunBuildTools()) {
    EXPECT_EQ(pageText("QVX.pdf"), "Ty Sian\nHeol 100\n\n\f");
  }
}

// Whatever already has the description's name is no run's description of this run: it is
// never written, composed, followed or removed. One warning, no sheet.
TEST_F(DescriptionFileSteps, PlantedNamesAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  std::vector<Case> cases = {
      {"folder",
       [] {
         fs::create_directory("temp__.json");
         std::ofstream("temp__.json/keep") << "x";
       }},
      // Could be another run's: waited for, then left alone all the same.
      {"regular file", [] { std::ofstream("temp__.json") << "{\"planted\": true}"; }},
      // Close to a description of ours, but not one: no run of ours wrote it.
      {"description with more after it",
       [] { std::ofstream("temp__.json", std::ios::binary) << fixtures::CoverSheet("A") << "\n"; }},
      {"description in a font of its own",
       [] {
         std::string text = fixtures::CoverSheet("A");
         text.replace(text.find("Helvetica"), 9, "Courier");
         std::ofstream("temp__.json", std::ios::binary) << text;
       }},
  };
  if (test::HasLinks()) {
    cases.push_back({"link to a file", [] {
                       std::ofstream("victim") << "victim";
                       test::MakeLink("victim", "temp__.json");
                     }});
    cases.push_back({"link that leads nowhere", [] { test::MakeLink("nowhere", "temp__.json"); }});
  }
  if (test::HasPosixFiles()) {
    cases.push_back({"FIFO", [] { test::MakeFifo("temp__.json"); }});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& name : entries()) {
      fs::remove_all(name);
    }
    c.plant();
    const std::vector<std::string> before = entries();
    const std::string victim = readBytes("victim");
    const bool file = fs::is_regular_file(fs::symlink_status("temp__.json"));
    const std::string planted = file ? readBytes("temp__.json") : "";
    test::WarningCapture warnings;
    runSteps("A", kShortWait);
    EXPECT_TRUE(app_.hasError);
    EXPECT_EQ(Unstamped(warnings.text()),
              "@ WARN: open temp__.json: " + Reason(Failure::Exists) + "\n");
    EXPECT_EQ(entries(), before) << "nothing made, nothing removed";
    EXPECT_EQ(readBytes("victim"), victim);
    if (file) {
      EXPECT_EQ(readBytes("temp__.json"), planted);
    }
  }
}

// A description that no live run holds was left by a run that was killed before it could
// remove it: it is replaced, and the sheet is this run's.
TEST_F(DescriptionFileSteps, ADescriptionLeftByAnEndedRunIsReplaced) {
  const std::string addresses[] = {"OLD ADDRESS", "T\u0177 Glas", ""};
  for (const std::string& old : addresses) {
    SCOPED_TRACE(old);
    std::ofstream("temp__.json", std::ios::binary) << DescriptionText(old);
    test::WarningCapture warnings;
    runSteps("NEW ADDRESS", kShortWait);
    EXPECT_FALSE(app_.hasError) << warnings.text();
    EXPECT_EQ(warnings.text(), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"QVX.pdf"});
    if (test::CanRunBuildTools()) {
      EXPECT_EQ(pageText("QVX.pdf"), "NEW ADDRESS\n\n\f");
    }
  }
}

// A live run's description is waited for, however it looks, and kept; once that run has ended
// (here: closed it without removing it) the next run replaces it.
TEST_F(DescriptionFileSteps, ALiveRunsDescriptionIsWaitedForAndKept) {
  auto other =
      pagrino::platform::File::createLocked("temp__.json", DescriptionText("OTHER RUN"), 0644);
  ASSERT_TRUE(other.ok()) << other.error().message();
  const auto start = std::chrono::steady_clock::now();
  runSteps("A", kShortWait);
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShortWait) << "waited for the other run";
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(Unstamped(warnings_.text()),
            "@ WARN: open temp__.json: " + Reason(Failure::Exists) + "\n");
  EXPECT_EQ(entries(), std::vector<std::string>{"temp__.json"});
  // Read as the seam reads: the C runtime's own open shares no deletion, which the other
  // run's open file (made to be removed by its name) does not allow on Windows.
  EXPECT_EQ(*pagrino::platform::ReadFile("temp__.json", 1 << 20), DescriptionText("OTHER RUN"));

  ASSERT_FALSE(other->close());
  test::WarningCapture warnings;
  runSteps("A", kShortWait);
  EXPECT_FALSE(app_.hasError) << warnings.text();
  EXPECT_EQ(entries(), std::vector<std::string>{"QVX.pdf"});
}

// The composition reads the description through the run's own open file: a file put in its
// place meanwhile is neither composed nor removed.
TEST_F(DescriptionFileSteps, ComposesAndRemovesOnlyItsOwnDescription) {
  app_.AddressOverride = "OWN ADDRESS";
  app_.tempFileWrite();
  ASSERT_FALSE(app_.hasError);
  fs::rename("temp__.json", "moved.json");
  std::ofstream("temp__.json", std::ios::binary) << fixtures::CoverSheet("PLANTED ADDRESS");
  app_.createCoverSheet();
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(Unstamped(warnings_.text()),
            "@ WARN: remove temp__.json: not the file this run made\n");
  EXPECT_EQ(readBytes("temp__.json"), fixtures::CoverSheet("PLANTED ADDRESS"));
  if (test::CanRunBuildTools()) {
    EXPECT_EQ(pageText("QVX.pdf"), "OWN ADDRESS\n\n\f");
  }
}

TEST_F(DescriptionFileSteps, FailedCompositionWarnsWithItsTextAndRemovesTheDescription) {
  runSteps("A \"quoted\" B"); // breaks the JSON
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(Unstamped(warnings_.text()), "@ WARN: pagrino: invalid JSON encoding detected.\n");
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

} // namespace
} // namespace wendmark
