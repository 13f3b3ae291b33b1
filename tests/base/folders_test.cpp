/*
 * Checks making, listing and finding folders on the real file system, and the joining and
 * splitting of paths as plain strings. Expected paths are built with kNative and expected failure
 * texts with Reason, so the same cases hold on every platform. An Error counts as true when
 * something failed, which is why success is checked with ASSERT_FALSE.
 */
#include "base/folders.h"

#include "base/file.h"

#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pagrino::platform {
namespace {

using wendmark::test::Failure;
using wendmark::test::Reason;
using wendmark::test::spill;
namespace fs = std::filesystem;

// The platform's own separator: '/' on POSIX, '\' on Windows, where either may stand.
const std::string kNative(1, static_cast<char>(fs::path::preferred_separator));

TEST(Folders, MakeDirAllMakesEveryMissingParent) {
  wendmark::test::TempDir dir;
  // Between them the paths have either separator, a mix of both, one at the end, and letters
  // outside ASCII.
  const std::string paths[] = {
      dir.path() + "/a/b/c",
      dir.path() + kNative + "d" + kNative + "e",
      dir.path() + "/f" + kNative + "g/h/",
      JoinPath(JoinPath(dir.path(), "T\xC5\xB7"), "Si\xC3\xA2n"),
  };
  for (const auto& p : paths) {
    ASSERT_FALSE(MakeDirAll(p, 0777)) << p;
    // The names are UTF-8; u8path says so, where a plain path on Windows would read them in the
    // ANSI code page.
    EXPECT_TRUE(fs::is_directory(fs::u8path(p))) << p;
    EXPECT_FALSE(MakeDirAll(p, 0777)) << "there already: " << p;
  }

  spill(dir / "file", "x");
  // The failure names the file that stands in the way, not the longer path that was asked for.
  const std::string under = dir.file("file") + "/sub";
  const Error e = MakeDirAll(under, 0777);
  EXPECT_EQ(e.message(), "mkdir " + dir.file("file") + ": " + Reason(Failure::NotFolder));
}

TEST(Folders, ListDirGivesSortedNames) {
  wendmark::test::TempDir dir;
  for (const char* name : {"b.pgf", "A.pgf", "config.yml", "T\xC5\xB7"}) {
    ASSERT_FALSE(WriteFileReplacing(dir.file(name), "x", 0644));
  }
  fs::create_directory(dir / "fonts");
  const auto names = ListDir(dir.path());
  ASSERT_TRUE(names.ok()) << names.error().message();
  // The order is by byte value, not by alphabet or kind: 'A' (0x41), 'T' (0x54), 'b' (0x62), with
  // the folder sorted in among the files.
  EXPECT_EQ(names.value(),
            (std::vector<std::string>{"A.pgf", "T\xC5\xB7", "b.pgf", "config.yml", "fonts"}));
  // An empty folder is a success with no names, unlike the missing one below.
  EXPECT_TRUE(ListDir((dir / "fonts").string())->empty());

  const auto missing = ListDir(dir.file("none"));
  ASSERT_FALSE(missing.ok());
  // The folder to list is a folder on the way to its entries.
  EXPECT_EQ(missing.error().message(),
            "open " + dir.file("none") + ": " + Reason(Failure::MissingFolder));
}

TEST(Folders, JoinPath) {
  EXPECT_EQ(JoinPath("", "config.yml"), "config.yml");
  EXPECT_EQ(JoinPath("base", "pagrino"), "base" + kNative + "pagrino");
  // A separator already at the end is kept as it is and no second one is added.
  EXPECT_EQ(JoinPath("base/", "pagrino"), "base/pagrino");
  EXPECT_EQ(JoinPath("base" + kNative, "pagrino"), "base" + kNative + "pagrino");
}

// The folder an image's relative name is taken from: the description file's, or the current
// folder for a bare name.
TEST(Folders, FolderOfAndPathFrom) {
  EXPECT_EQ(FolderOf("logo.json"), "");
  EXPECT_EQ(FolderOf("d/e/logo.json"), "d/e");
  // The root keeps its separator; cut to "" it would mean the current folder.
  EXPECT_EQ(FolderOf("/logo.json"), "/");
  EXPECT_EQ(PathFrom("", "logo.png"), "logo.png");
  EXPECT_EQ(PathFrom("d/e", "logo.png"), "d/e" + kNative + "logo.png");
  // The ".." is passed on as written, not resolved against the folder.
  EXPECT_EQ(PathFrom("d/e", "../logo.png"), "d/e" + kNative + "../logo.png");
  EXPECT_EQ(PathFrom("d/e", "/srv/logo.png"), "/srv/logo.png");
}

TEST(Folders, UserConfigDirAndTempDir) {
  wendmark::test::TempDir dir;
  for (const auto& [name, value] : wendmark::test::ConfigDirEnv(dir.path())) {
    wendmark::test::SetEnv(name, value);
  }
  EXPECT_EQ(UserConfigDir(), dir.path());

  const std::string temp = TempDir();
  // Must stop the test when it fails, since back() on an empty string is undefined.
  ASSERT_FALSE(temp.empty());
  EXPECT_TRUE(fs::is_directory(temp)) << temp;
  EXPECT_NE(temp.back(), static_cast<char>(fs::path::preferred_separator));
}

} // namespace
} // namespace pagrino::platform
