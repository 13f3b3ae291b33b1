#include "base/file.h"
#include "driver/addressText.h"
#include "driver/application.h"
#include "driver/descriptionFile.h"
#include "fixtures/coverSheet.h"
#include "support/platform.h"
#include "support/tempDir.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#if defined(__unix__)
#include <sys/stat.h>
#endif

namespace wendmark {
namespace {

using test::Failure;
using test::Reason;
using ::testing::StartsWith;
namespace fs = std::filesystem;

std::string readBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

#if defined(__unix__)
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
#endif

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
  EXPECT_EQ(test::Unstamped(warnings_.text()),
            "@ WARN: open temp__.json: " + Reason(Failure::IsFolder) +
                "\n@ WARN: remove temp__.json: " + Reason(Failure::IsFolder) + "\n");
}

TEST_F(DescriptionFileSteps, DeleteOfAMissingFileFails) {
  app_.tempFileDelete();
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(test::Unstamped(warnings_.text()),
            "@ WARN: remove temp__.json: " + Reason(Failure::Missing) + "\n");
}

TEST_F(DescriptionFileSteps, WriteFailureIsReported) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  fs::create_symlink("/dev/full", "temp__.json");
  app_.tempFileWrite();
  EXPECT_TRUE(app_.hasError);
  EXPECT_EQ(test::Unstamped(warnings_.text()),
            "@ WARN: write temp__.json: No space left on device\n");
}

TEST_F(DescriptionFileSteps, FailedCompositionWarnsWithItsText) {
  // No description file: whatever the composition run says, it is one warning line. Its
  // settings go to the test's folder, not the user's.
  for (const auto& [name, value] : test::ConfigDirEnv(dir_.file("config"))) {
    test::SetEnv(name, value);
  }
  app_.createCoverSheet();
  EXPECT_TRUE(app_.hasError);
  const std::string text = test::Unstamped(warnings_.text());
  EXPECT_THAT(text, StartsWith("@ WARN: ")) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_FALSE(fs::exists("QVX.pdf"));
}

} // namespace
} // namespace wendmark
