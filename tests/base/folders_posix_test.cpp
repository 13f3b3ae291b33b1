// The private temporary folder as POSIX systems make it: user ids, modes and links.
#include "base/folders.h"

#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

// Points TMPDIR at a folder of the test's own for the scope.
class TempDirVariable {
public:
  // The old value is copied into a string first, because setenv may invalidate the pointer that
  // getenv returned.
  explicit TempDirVariable(const std::string& value) {
    if (const char* old = ::getenv("TMPDIR")) {
      old_ = old;
    }
    ::setenv("TMPDIR", value.c_str(), 1);
  }
  ~TempDirVariable() {
    if (old_) {
      ::setenv("TMPDIR", old_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

private:
  // Empty when TMPDIR was not set at all; the destructor then unsets it again instead of leaving
  // an empty value behind.
  std::optional<std::string> old_;
};

TEST(PrivateTempDir, MadeForTheUserAlone) {
  TempDir d;
  TempDirVariable tmp(d.path());
  // With a umask of 0 the folder's mode is the one the call asks for, so the 0700 below cannot be
  // the work of the process's own mask. The old mask is back before an ASSERT can leave the test.
  const mode_t old = ::umask(0);
  auto dir = PrivateTempDir("pagrino");
  ::umask(old);
  ASSERT_TRUE(dir.ok()) << dir.error().message();
  EXPECT_EQ(*dir, d.file("pagrino-" + std::to_string(::geteuid())));
  struct stat st {};
  // lstat does not follow links, so a link to a folder would fail the next check.
  ASSERT_EQ(::lstat(dir->c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask 07777 takes in the setuid, setgid and sticky bits too, so none of them may be set
  // either.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // Found again by the next process.
  EXPECT_EQ(*PrivateTempDir("pagrino"), *dir);
}

TEST(PrivateTempDir, SomethingPlantedIsNotUsed) {
  const std::string name = "pagrino-" + std::to_string(::geteuid());
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"folder open to others",
       [](const fs::path& p) {
         fs::create_directory(p);
         // The mode becomes 0755: others may read but not write, and that alone must be enough for
         // a refusal.
         fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
       }},
      {"link to a private folder",
       [](const fs::path& p) {
         fs::create_directory(p.string() + "-elsewhere");
         // The target is a 0700 folder of this user, which leaves the link itself as the only
         // ground for refusal.
         fs::permissions(p.string() + "-elsewhere", fs::perms::owner_all);
         fs::create_symlink(p.string() + "-elsewhere", p);
       }},
      {"file", [](const fs::path& p) { spill(p, "x"); }},
      {"folder of another user",
       [](const fs::path& p) {
         fs::create_directory(p);
         // The mode is made right so that the owner is the only thing wrong.
         fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         }
       }},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "folder of another user" && ::geteuid() != 0) {
      continue; // only root can give a folder away
    }
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, since all of them plant at the same name.
    TempDir d;
    TempDirVariable tmp(d.path());
    c.plant(d / name);
    auto dir = PrivateTempDir("pagrino");
    ASSERT_FALSE(dir.ok()) << *dir;
    EXPECT_EQ(dir.error().message(),
              "mkdir " + d.file(name) + ": not a private folder of this user");
  }
  TempDir d;
  // Here the parent is missing: it is not made on the way, and the system's own reason is
  // reported.
  TempDirVariable tmp(d.file("missing"));
  auto dir = PrivateTempDir("pagrino");
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error().message(),
            "mkdir " + d.file("missing/" + name) + ": No such file or directory");
}

} // namespace
} // namespace pagrino::platform
