#include "base/file.h"
#include "driver/addressText.h"
#include "driver/application.h"
#include "driver/descriptionFile.h"
#include "fixtures/coverSheet.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace wendmark {
namespace {

using ::testing::MatchesRegex;
namespace fs = std::filesystem;

std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kStamp = "[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} WARN: ";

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
  EXPECT_EQ(DescriptionText(JoinAddress("", "", "", "")).size(), 499u);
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

// The text of a PDF file as pdftotext reads it.
std::string pageText(const std::string& pdf) {
  std::string out;
  if (FILE* p = ::popen(("pdftotext '" + pdf + "' - 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
      out.append(buf, n);
    }
    ::pclose(p);
  }
  return out;
}

std::vector<std::string> entries() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Each case in a folder of its own, with the settings in a folder of the test's.
class DescriptionFileSteps : public ::testing::Test {
protected:
  DescriptionFileSteps() : cwd_(work_.path()) {
    ::setenv("PAGRINO_SETTINGS_DIR", settings_.file("settings").c_str(), 1);
    app_.tempFilename = kTempFilename;
    app_.odsCode = "QVX";
  }
  ~DescriptionFileSteps() override { ::unsetenv("PAGRINO_SETTINGS_DIR"); }

  // A fresh run record for the address, and its three description steps in their order.
  void runSteps(const std::string& address) {
    app_ = Application();
    app_.tempFilename = kTempFilename;
    app_.odsCode = "QVX";
    app_.AddressOverride = address;
    app_.tempFileWrite();
    app_.createCoverSheet();
    app_.tempFileDelete();
  }
  test::TempDir settings_;
  test::TempDir work_;
  test::WorkingDir cwd_;
  test::WarningCapture warnings_;
  Application app_;
};

TEST_F(DescriptionFileSteps, WriteCreatesTheFileWithMode0644) {
  const mode_t old = ::umask(0);
  app_.AddressOverride = "A \\nB";
  app_.tempFileWrite();
  ::umask(old);
  EXPECT_FALSE(app_.hasError);
  EXPECT_EQ(warnings_.text(), "");
  EXPECT_EQ(readBytes("temp__.json"), fixtures::CoverSheet("A \\nB"));
  struct stat st {};
  ASSERT_EQ(::stat("temp__.json", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(DescriptionFileSteps, WriteComposeDeleteLeaveOnlyTheSheet) {
  runSteps("Ty Sian \\nHeol 100%");
  EXPECT_FALSE(app_.hasError) << warnings_.text();
  EXPECT_EQ(entries(), std::vector<std::string>{"QVX.pdf"});
  // A typed address keeps its placeholders: the lone "%" is dropped.
  EXPECT_EQ(pageText("QVX.pdf"), "Ty Sian\nHeol 100\n\n\f");
}

// Whatever already has the description's name is no run's description of this run: it is
// never written, composed, followed or removed. One warning, no sheet.
TEST_F(DescriptionFileSteps, PlantedNamesAreLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"link to a file",
       [] {
         std::ofstream("victim") << "victim";
         fs::create_symlink("victim", "temp__.json");
       }},
      {"link that leads nowhere", [] { fs::create_symlink("nowhere", "temp__.json"); }},
      {"FIFO", [] { ASSERT_EQ(::mkfifo("temp__.json", 0600), 0); }},
      {"folder",
       [] {
         fs::create_directory("temp__.json");
         std::ofstream("temp__.json/keep") << "x";
       }},
      // Could be another run's: waited for, then left alone all the same.
      {"regular file", [] { std::ofstream("temp__.json") << "{\"planted\": true}"; }},
  };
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
    EXPECT_THAT(warnings.text(),
                MatchesRegex(std::string(kStamp) + "open temp__.json: File exists\n"));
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
  std::ofstream("temp__.json") << fixtures::CoverSheet("PLANTED ADDRESS");
  app_.createCoverSheet();
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(), MatchesRegex(std::string(kStamp) +
                                             "remove temp__.json: not the file this run made\n"));
  EXPECT_EQ(readBytes("temp__.json"), fixtures::CoverSheet("PLANTED ADDRESS"));
  EXPECT_EQ(pageText("QVX.pdf"), "OWN ADDRESS\n\n\f");
}

TEST_F(DescriptionFileSteps, WriteFailureRemovesThePartAndMakesNoSheet) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  app_.AddressOverride = "A";
  app_.tempFileWrite();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
  app_.createCoverSheet();
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(),
              MatchesRegex(std::string(kStamp) + "write temp__.json: File too large\n"));
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

TEST_F(DescriptionFileSteps, FailedCompositionWarnsWithItsTextAndRemovesTheDescription) {
  runSteps("A \"quoted\" B"); // breaks the JSON
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(),
              MatchesRegex(std::string(kStamp) + "pagrino: invalid JSON encoding detected\\.\n"));
  EXPECT_EQ(entries(), std::vector<std::string>{});
}

} // namespace
} // namespace wendmark
