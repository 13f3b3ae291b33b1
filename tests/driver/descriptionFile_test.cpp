#include "base/file.h"
#include "driver/addressText.h"
#include "driver/application.h"
#include "driver/descriptionFile.h"
#include "fixtures/coverSheet.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdlib.h>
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

class DescriptionFileSteps : public ::testing::Test {
protected:
  DescriptionFileSteps() : cwd_(dir_.path()) {
    app_.tempFilename = kTempFilename;
    app_.odsCode = "QVX";
  }
  test::TempDir dir_;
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

TEST_F(DescriptionFileSteps, WriteTruncatesAnExistingFileAndDeleteRemovesIt) {
  std::ofstream("temp__.json") << std::string(10000, 'x');
  app_.AddressOverride = " \\n \\n \\n";
  app_.tempFileWrite();
  EXPECT_EQ(readBytes("temp__.json").size(), 499u);
  app_.tempFileDelete();
  EXPECT_FALSE(fs::exists("temp__.json"));
  EXPECT_FALSE(app_.hasError);
  EXPECT_EQ(warnings_.text(), "");
}

TEST_F(DescriptionFileSteps, FailuresWarnWithOperationAndName) {
  // A folder of that name with an entry in it can be neither opened for writing nor removed.
  fs::create_directory("temp__.json");
  std::ofstream("temp__.json/keep") << "x";
  app_.tempFileWrite();
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(),
              MatchesRegex(std::string(kStamp) + "open temp__.json: Is a directory\n" + kStamp +
                           "remove temp__.json: Is a directory\n"));
}

TEST_F(DescriptionFileSteps, DeleteOfAMissingFileFails) {
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(), MatchesRegex(std::string(kStamp) +
                                             "remove temp__.json: No such file or directory\n"));
}

TEST_F(DescriptionFileSteps, WriteFailureIsReported) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  fs::create_symlink("/dev/full", "temp__.json");
  app_.tempFileWrite();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(),
              MatchesRegex(std::string(kStamp) + "write temp__.json: No space left on device\n"));
}

TEST_F(DescriptionFileSteps, FailedCompositionWarnsWithItsText) {
  // No description file: whatever the composition run says, it is one warning line. Its
  // settings go to the test's folder, not the user's.
  ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
  app_.createCoverSheet();
  EXPECT_TRUE(app_.hasError);
  EXPECT_THAT(warnings_.text(), MatchesRegex(std::string(kStamp) + "[^\n]+\n"));
  EXPECT_FALSE(fs::exists("QVX.pdf"));
}

} // namespace
} // namespace wendmark
