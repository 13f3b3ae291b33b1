// The file seam's cases that only POSIX systems can show: file modes, the end signals, FIFOs
// and devices.
#include "base/file.h"

#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

using wendmark::test::entryNames;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

TEST(CreateNew, ModeLessTheUmask) {
  TempDir d;
  const mode_t old = ::umask(022);
  auto f = File::createNew(d.file("x"), 0666);
  ::umask(old);
  ASSERT_TRUE(f.ok()) << f.error().message();
  EXPECT_EQ(fs::status(d / "x").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}

// A process ended by an interrupt or a termination request leaves none of its unfinished files;
// finished ones and the targets' older content stay.
TEST(OpenRead, AFileThatTellsNoSizeIsReadWholeAndLimited) {
  // Files of the proc file system are regular files of size 0 with content.
  const std::string version = slurp("/proc/version");
  ASSERT_FALSE(version.empty());
  auto whole = ReadFile("/proc/version", 4096);
  ASSERT_TRUE(whole.ok()) << whole.error().message();
  EXPECT_EQ(*whole, version);
  auto over = ReadFile("/proc/version", 10);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "read /proc/version: file too large (over 10 bytes)");
}

TEST(Interrupt, RemovesUnfinishedFiles) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir d;
    spill(d / "target", "older");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto made = File::createNew(d.file("made"), 0644);
      auto locked = File::createLocked(d.file("locked"), "data", 0644);
      auto kept = File::createNew(d.file("kept"), 0644);
      auto part = ReplacementFile::create(d.file("target"), 0644);
      if (!made.ok() || !locked.ok() || !kept.ok() || !part.ok() || part->write("half", 4) ||
          kept->close()) {
        ::_exit(3);
      }
      ::raise(sig);
      ::_exit(4); // not reached: the signal ends the process as it would have
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(entryNames(d.path()), (std::vector<std::string>{"kept", "target"}));
    EXPECT_EQ(slurp(d / "target"), "older");
  }
}

// A process killed outright removes nothing, but its lock ends with it: that is how a file it
// left behind is told from one a live process holds.
TEST(CreateLocked, TheLockEndsWithAKilledProcess) {
  TempDir d;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto held = File::createLocked(d.file("x"), "data", 0644);
    const char word = held.ok() ? 'y' : 'n';
    (void)!::write(ready[1], &word, 1);
    for (;;) {
      ::pause();
    }
  }
  ::close(ready[1]);
  char word = 0;
  ASSERT_EQ(::read(ready[0], &word, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(word, 'y');
  auto other = File::openRead(d.file("x"));
  ASSERT_TRUE(other.ok());
  EXPECT_FALSE(*other->tryLock()) << "held by the live process";
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(*other->tryLock()) << "free once the process is gone";
  EXPECT_EQ(slurp(d / "x"), "data");
}

TEST(Interrupt, AnIgnoredSignalStaysIgnored) {
  TempDir d;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);
    auto made = File::createNew(d.file("made"), 0644);
    ::raise(SIGHUP);
    ::_exit(made.ok() ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"made"});
}

TEST(OutputFile, DevicesAndFifosAreWrittenInPlace) {
  TempDir d;
  ASSERT_EQ(::mkfifo(d.file("fifo").c_str(), 0600), 0);
  // A reader at the other end; the written bytes fit into the pipe.
  const int reader = ::open(d.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    auto out = OutputFile::open(d.file("fifo"), 0644);
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_TRUE(out->inPlace());
    ASSERT_FALSE(out->write("through", 7));
    ASSERT_FALSE(out->commit());
  }
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_EQ(std::string(buf, 7), "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(d / "fifo"));
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"fifo"});

  if (fs::exists("/dev/full")) {
    auto full = OutputFile::open("/dev/full", 0644);
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->write("x", 1).message(), "write /dev/full: No space left on device");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

} // namespace
} // namespace pagrino::platform
