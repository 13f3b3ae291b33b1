#include "base/file.h"

#include "support/tempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

// The folder's entries, to see that nothing of a run (a temporary file) is left behind.
std::vector<std::string> entries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void makeFifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }

// What stands at a name for the cases below: made by the test, looked at again afterwards.
struct Thing {
  const char* what;
  std::function<void(const TempDir&)> make; // makes "x" in the folder
};

const std::vector<Thing>& plantedThings() {
  static const std::vector<Thing> things = {
      {"regular file", [](const TempDir& d) { spill(d / "x", "planted"); }},
      {"link to a file",
       [](const TempDir& d) {
         spill(d / "victim", "victim");
         fs::create_symlink(d / "victim", d / "x");
       }},
      {"link that leads nowhere",
       [](const TempDir& d) { fs::create_symlink(d / "none", d / "x"); }},
      {"FIFO", [](const TempDir& d) { makeFifo(d / "x"); }},
      {"folder", [](const TempDir& d) { fs::create_directory(d / "x"); }},
  };
  return things;
}

const Thing& planted(const std::string& what) {
  for (const Thing& t : plantedThings()) {
    if (what == t.what) {
      return t;
    }
  }
  throw std::logic_error("no such case: " + what);
}

// A snapshot of what is at "x" and "victim", to show they were not touched.
std::string describe(const TempDir& d) {
  std::string out;
  for (const char* name : {"x", "victim"}) {
    const fs::path p = d / name;
    const auto st = fs::symlink_status(p);
    out += std::string(name) + ":";
    if (fs::is_symlink(st)) {
      out += "link->" + fs::read_symlink(p).filename().string();
    } else if (fs::is_regular_file(st)) {
      out += "file=" + slurp(p);
    } else if (fs::is_directory(st)) {
      out += "folder";
    } else if (fs::is_fifo(st)) {
      out += "fifo";
    } else {
      out += "none";
    }
    out += " ";
  }
  return out;
}

TEST(KindOf, TellsWhatStandsAtTheName) {
  TempDir d;
  spill(d / "file", "x");
  fs::create_directory(d / "folder");
  fs::create_symlink(d / "file", d / "link");
  fs::create_symlink(d / "none", d / "dangling");
  makeFifo(d / "fifo");
  const std::pair<std::string, FileKind> cases[] = {
      {d.file("file"), FileKind::Regular},       {d.file("folder"), FileKind::Folder},
      {d.file("link"), FileKind::Link},          {d.file("dangling"), FileKind::Link},
      {d.file("fifo"), FileKind::Other},         {"/dev/null", FileKind::Other},
      {d.file("missing"), FileKind::Missing},    {d.file("file/below"), FileKind::Missing},
      {d.file("none/below"), FileKind::Missing},
  };
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(KindOf(name), kind) << name;
  }
}

TEST(OpenRead, OnlyRegularFilesAreRead) {
  TempDir d;
  spill(d / "file", "content");
  fs::create_symlink(d / "file", d / "link");
  fs::create_directory(d / "folder");
  makeFifo(d / "fifo"); // no writer: an open that waited for one would never return
  fs::create_symlink("/dev/zero", d / "zero");
  struct Case {
    std::string name;
    std::string result; // the content, or the failure text
  };
  const Case cases[] = {
      {d.file("file"), "content"},
      {d.file("link"), "content"},
      {d.file("folder"), "open " + d.file("folder") + ": Is a directory"},
      {d.file("fifo"), "open " + d.file("fifo") + ": not a regular file"},
      {d.file("zero"), "open " + d.file("zero") + ": not a regular file"},
      {"/dev/null", "open /dev/null: not a regular file"},
      {d.file("missing"), "open " + d.file("missing") + ": No such file or directory"},
  };
  for (const Case& c : cases) {
    auto data = ReadFile(c.name, 100);
    EXPECT_EQ(data.ok() ? *data : data.error().message(), c.result) << c.name;
  }
}

TEST(OpenRead, ReadsAreLimited) {
  TempDir d;
  spill(d / "ten", "0123456789");
  EXPECT_EQ(*ReadFile(d.file("ten"), 10), "0123456789");
  auto over = ReadFile(d.file("ten"), 9);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "read " + d.file("ten") + ": file too large (over 9 bytes)");
  // A file that grows past its size as seen at the start is stopped as well.
  auto f = File::openRead(d.file("ten"));
  ASSERT_TRUE(f.ok());
  spill(d / "ten", std::string(5000, 'g'));
  auto grown = f->readAll(1000);
  ASSERT_FALSE(grown.ok());
  EXPECT_EQ(grown.error().message(),
            "read " + d.file("ten") + ": file too large (over 1000 bytes)");
}

TEST(CreateNew, AnythingAtTheNameIsLeftAlone) {
  for (const Thing& t : plantedThings()) {
    SCOPED_TRACE(t.what);
    TempDir d;
    t.make(d);
    const std::string before = describe(d);
    auto f = File::createNew(d.file("x"), 0644);
    ASSERT_FALSE(f.ok());
    EXPECT_EQ(f.error().message(), "open " + d.file("x") + ": File exists");
    EXPECT_EQ(describe(d), before);
  }
}

TEST(CreateNew, MakesTheFileReadsItBackAndRemovesOnlyItsOwn) {
  TempDir d;
  const mode_t old = ::umask(022);
  auto f = File::createNew(d.file("x"), 0666);
  ::umask(old);
  ASSERT_TRUE(f.ok()) << f.error().message();
  EXPECT_EQ(fs::status(d / "x").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
  ASSERT_FALSE(f->write("written", 7).failed());
  ASSERT_FALSE(f->rewind().failed());
  EXPECT_EQ(*f->readAll(100), "written");
  EXPECT_TRUE(f->isNamedBy(d.file("x")));
  EXPECT_FALSE(f->isNamedBy(d.file("missing")));
  ASSERT_FALSE(f->removeName().failed());
  EXPECT_EQ(entries(d), std::vector<std::string>{});

  // Another file put in its place, or a link to it, is not removed.
  auto g = File::createNew(d.file("y"), 0644);
  ASSERT_TRUE(g.ok());
  fs::rename(d / "y", d / "mine");
  fs::create_symlink(d / "mine", d / "y");
  EXPECT_TRUE(g->isNamedBy(d.file("y")));
  EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": not the file this run made");
  fs::remove(d / "y");
  spill(d / "y", "someone else's");
  EXPECT_FALSE(g->isNamedBy(d.file("y")));
  EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": not the file this run made");
  EXPECT_EQ(slurp(d / "y"), "someone else's");
  fs::remove(d / "y");
  EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": No such file or directory");
  EXPECT_EQ(entries(d), std::vector<std::string>{"mine"});
}

TEST(ReplacementFile, TheTargetShowsTheOldOrTheWholeNewContent) {
  for (const Thing& t : plantedThings()) {
    if (std::string(t.what) == "folder" || std::string(t.what) == "FIFO") {
      continue; // OutputFile's cases
    }
    SCOPED_TRACE(t.what);
    TempDir d;
    t.make(d);
    const std::string before = describe(d);
    auto f = ReplacementFile::create(d.file("x"), 0644);
    ASSERT_TRUE(f.ok()) << f.error().message();
    ASSERT_FALSE(f->write("new content", 11).failed());
    EXPECT_EQ(describe(d), before) << "touched before the commit";
    ASSERT_FALSE(f->commit().failed());
    // The name now holds the new file; a link there was replaced, not written through.
    EXPECT_FALSE(fs::is_symlink(d / "x"));
    EXPECT_EQ(slurp(d / "x"), "new content");
    if (fs::exists(d / "victim")) {
      EXPECT_EQ(slurp(d / "victim"), "victim");
    }
    for (const auto& name : entries(d)) {
      EXPECT_THAT(name, ::testing::AnyOf("x", "victim")) << "left behind";
    }
  }
}

// Dropped before the commit, a replacement or an output leaves the target as it was.
TEST(ReplacementFile, DroppedOrFailedLeavesTheTargetAsItWas) {
  TempDir d;
  spill(d / "x", "older");
  const std::function<std::unique_ptr<Writer>()> makers[] = {
      [&]() -> std::unique_ptr<Writer> {
        auto f = ReplacementFile::create(d.file("x"), 0644);
        return f.ok() ? std::make_unique<ReplacementFile>(std::move(*f)) : nullptr;
      },
      [&]() -> std::unique_ptr<Writer> {
        auto f = OutputFile::open(d.file("x"), 0644);
        return f.ok() ? std::make_unique<OutputFile>(std::move(*f)) : nullptr;
      },
  };
  for (const auto& make : makers) {
    std::unique_ptr<Writer> w = make();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->write("half", 4).failed());
    EXPECT_EQ(entries(d).size(), 2u); // the target and the temporary file
    w.reset();
    EXPECT_EQ(entries(d), std::vector<std::string>{"x"});
    EXPECT_EQ(slurp(d / "x"), "older");
  }

  fs::create_directory(d / "folder");
  auto f = ReplacementFile::create(d.file("folder"), 0644);
  ASSERT_TRUE(f.ok());
  const Error e = f->commit();
  EXPECT_THAT(e.message(), ::testing::StartsWith("rename " + d.file("folder") + ": "));
  EXPECT_EQ(entries(d), (std::vector<std::string>{"folder", "x"}));

  auto missing = ReplacementFile::create(d.file("no/x"), 0644);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "open " + d.file("no/x") + ": No such file or directory");
}

TEST(ReplacementFile, CommitIfAbsentLetsAnExistingNameWin) {
  TempDir d;
  auto first = ReplacementFile::create(d.file("x"), 0644);
  auto second = ReplacementFile::create(d.file("x"), 0644);
  ASSERT_TRUE(first.ok() && second.ok());
  ASSERT_FALSE(first->write("first", 5).failed());
  ASSERT_FALSE(second->write("second", 6).failed());
  EXPECT_TRUE(*first->commitIfAbsent());
  EXPECT_FALSE(*second->commitIfAbsent());
  EXPECT_EQ(slurp(d / "x"), "first");
  EXPECT_EQ(entries(d), std::vector<std::string>{"x"});

  // A link that leads nowhere is something at the name too: it is kept, not followed.
  fs::create_symlink(d / "target", d / "link");
  ASSERT_FALSE(WriteFileIfAbsent(d.file("link"), "data", 0644).failed());
  EXPECT_TRUE(fs::is_symlink(d / "link"));
  EXPECT_FALSE(fs::exists(d / "target"));
  ASSERT_FALSE(WriteFileIfAbsent(d.file("new"), "data", 0644).failed());
  EXPECT_EQ(slurp(d / "new"), "data");
  ASSERT_FALSE(WriteFileReplacing(d.file("new"), "other", 0644).failed());
  EXPECT_EQ(slurp(d / "new"), "other");
}

// A process ended by an interrupt or a termination request leaves none of its unfinished files;
// finished ones and the targets' older content stay.
TEST(Interrupt, RemovesUnfinishedFiles) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    TempDir d;
    spill(d / "target", "older");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto made = File::createNew(d.file("made"), 0644);
      auto kept = File::createNew(d.file("kept"), 0644);
      auto part = ReplacementFile::create(d.file("target"), 0644);
      if (!made.ok() || !kept.ok() || !part.ok() || part->write("half", 4).failed() ||
          kept->close().failed()) {
        ::_exit(3);
      }
      ::raise(sig);
      ::_exit(4); // not reached: the signal ends the process as it would have
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(entries(d), (std::vector<std::string>{"kept", "target"}));
    EXPECT_EQ(slurp(d / "target"), "older");
  }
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
  EXPECT_EQ(entries(d), std::vector<std::string>{"made"});
}

TEST(OutputFile, WhatTheNameLeadsToDecidesHowItIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> make;
    std::string failure; // "@" stands for the name; empty: written
    bool inPlace;
  };
  const std::vector<Case> cases = {
      {"nothing there", [](const TempDir&) {}, "", false},
      {"older file", [](const TempDir& d) { spill(d / "x", "older"); }, "", false},
      {"link to a file", planted("link to a file").make, "", false},
      {"link that leads nowhere", planted("link that leads nowhere").make, "", false},
      {"folder", planted("folder").make, "open @: Is a directory", false},
      {"FIFO that no one reads", planted("FIFO").make, "open @: No such device or address", false},
      {"link to /dev/null", [](const TempDir& d) { fs::create_symlink("/dev/null", d / "x"); }, "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    c.make(d);
    const std::string before = describe(d);
    auto out = OutputFile::open(d.file("x"), 0644);
    if (!c.failure.empty()) {
      ASSERT_FALSE(out.ok());
      std::string want = c.failure;
      want.replace(want.find('@'), 1, d.file("x"));
      EXPECT_EQ(out.error().message(), want);
      EXPECT_EQ(describe(d), before);
      continue;
    }
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_EQ(out->inPlace(), c.inPlace);
    ASSERT_FALSE(out->write("the PDF", 7).failed());
    if (!c.inPlace) {
      EXPECT_EQ(describe(d), before) << "the name changed before the output was complete";
    }
    ASSERT_FALSE(out->commit().failed());
    if (c.inPlace) {
      EXPECT_EQ(describe(d), before);
    } else {
      EXPECT_EQ(describe(d).substr(0, 14), "x:file=the PDF");
    }
    if (fs::exists(d / "victim")) {
      EXPECT_EQ(slurp(d / "victim"), "victim");
    }
  }
}

TEST(OutputFile, DevicesAndFifosAreWrittenInPlace) {
  TempDir d;
  makeFifo(d / "fifo");
  // A reader at the other end; the written bytes fit into the pipe.
  const int reader = ::open(d.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    auto out = OutputFile::open(d.file("fifo"), 0644);
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_TRUE(out->inPlace());
    ASSERT_FALSE(out->write("through", 7).failed());
    ASSERT_FALSE(out->commit().failed());
  }
  char buf[16] = {};
  EXPECT_EQ(::read(reader, buf, sizeof buf), 7);
  EXPECT_EQ(std::string(buf, 7), "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(d / "fifo"));
  EXPECT_EQ(entries(d), std::vector<std::string>{"fifo"});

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
