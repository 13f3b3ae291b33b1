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
    test::WarningCapture warnings;
    runSteps("A");
    EXPECT_TRUE(app_.hasError);
    EXPECT_EQ(Unstamped(warnings.text()),
              "@ WARN: open temp__.json: " + Reason(Failure::Exists) + "\n");
    EXPECT_EQ(entries(), before) << "nothing made, nothing removed";
    EXPECT_EQ(readBytes("victim"), victim);
  }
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
