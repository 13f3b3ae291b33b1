// The folder seam's Windows places: the private temporary folder named by the user's security
// identifier, and the AppData folder when %AppData% says nothing usable.
#include "base/folders.h"

#include "base/environment.h"

#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace pagrino::platform {
namespace {

using wendmark::test::SetEnv;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

// Points the temporary folder (%TMP%, which GetTempPath reads first) at the test's own.
class TempVariable {
public:
  explicit TempVariable(const std::string& value) : old_(EnvironmentVariable("TMP")) {
    SetEnv("TMP", value);
  }
  ~TempVariable() {
    if (old_) {
      SetEnv("TMP", *old_);
    } else {
      wendmark::test::UnsetEnv("TMP");
    }
  }

private:
  std::optional<std::string> old_;
};

TEST(PrivateTempDir, NamedByTheUserAndRefusedWhenSomethingElseIsThere) {
  TempDir d;
  TempVariable tmp(d.path());
  auto dir = PrivateTempDir("pagrino");
  ASSERT_TRUE(dir.ok()) << dir.error().message();
  EXPECT_EQ(dir->rfind(d.file("pagrino-S-1-"), 0), 0u) << *dir;
  EXPECT_TRUE(fs::is_directory(fs::u8path(*dir)));
  EXPECT_EQ(*PrivateTempDir("pagrino"), *dir) << "found again by the next process";

  fs::remove(fs::u8path(*dir));
  spill(fs::u8path(*dir), "planted");
  auto refused = PrivateTempDir("pagrino");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "mkdir " + *dir + ": not a private folder of this user");
}

TEST(UserConfigDir, AppDataThatIsNoAbsolutePathIsPassedOver) {
  for (const char* value : {"", "relative\\AppData", "D:"}) {
    SCOPED_TRACE(value);
    SetEnv("APPDATA", value);
    const std::optional<std::string> dir = UserConfigDir();
    ASSERT_TRUE(dir.has_value());
    EXPECT_NE(*dir, value);
    EXPECT_TRUE(fs::path(*dir).is_absolute()) << *dir;
  }
}

// Drives and separators of either kind: a name with a drive or from the root stays as it is.
TEST(PathFrom, DrivesAndRootsAreNotJoined) {
  EXPECT_EQ(FolderOf("C:\\d\\logo.json"), "C:\\d");
  EXPECT_EQ(FolderOf("C:\\logo.json"), "C:\\");
  EXPECT_EQ(FolderOf("C:logo.json"), "C:");
  EXPECT_EQ(PathFrom("C:\\d", "logo.png"), "C:\\d\\logo.png");
  EXPECT_EQ(PathFrom("C:", "logo.png"), "C:logo.png");
  EXPECT_EQ(PathFrom("C:\\d", "D:\\logo.png"), "D:\\logo.png");
  EXPECT_EQ(PathFrom("C:\\d", "\\logo.png"), "\\logo.png");
}

} // namespace
} // namespace pagrino::platform
