/*
 * Checks the file layer against real files, each test in a temporary folder of its own. A table of
 * things that can stand at a name (file, link, FIFO, folder) is planted as "x", an operation runs,
 * and a snapshot taken before is compared with one taken after. Reading, mapping, locking,
 * exclusive creation and replacement are covered, along with the exact failure texts. Folder
 * listings show whether temporary files stay behind. Cases the platform cannot make are left out
 * at run time.
 */
#include "base/file.h"

#include "support/platform.h"
#include "support/tempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace pagrino::platform {
namespace {

using wendmark::test::entryNames;
using wendmark::test::Failure;
using wendmark::test::HasLinks;
using wendmark::test::HasPosixFiles;
using wendmark::test::MakeFifo;
using wendmark::test::MakeLink;
using wendmark::test::Reason;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

// What stands at a name for the cases below: made by the test, looked at again afterwards.
struct Thing {
  const char* what;
  // The folder is passed in, so one Thing can be planted again in a fresh folder for another run.
  std::function<void(const TempDir&)> make; // makes "x" in the folder
};

// Links and FIFOs where the platform can make them.
const std::vector<Thing>& plantedThings() {
  // Built at the first call and kept until the program ends, so references to its elements stay
  // valid.
  static const std::vector<Thing> things = [] {
    std::vector<Thing> all = {
        {"regular file", [](const TempDir& d) { spill(d / "x", "planted"); }}};
    if (HasLinks()) {
      all.push_back({"link to a file", [](const TempDir& d) {
                       spill(d / "victim", "victim");
                       MakeLink(d.file("victim"), d.file("x"));
                     }});
      all.push_back({"link that leads nowhere",
                     [](const TempDir& d) { MakeLink(d.file("none"), d.file("x")); }});
    }
    if (HasPosixFiles()) {
      all.push_back({"FIFO", [](const TempDir& d) { MakeFifo(d.file("x")); }});
    }
    all.push_back({"folder", [](const TempDir& d) { fs::create_directory(d / "x"); }});
    return all;
  }();
  return things;
}

// The reference points into the static table. A kind the platform lacks is not in the table and
// throws, so callers ask HasLinks() or HasPosixFiles() before they name a link or a FIFO.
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
    // symlink_status looks at the link itself. With status, a link that leads nowhere would show
    // as "none", and a link to a file as that file.
    const auto st = fs::symlink_status(p);
    out += std::string(name) + ":";
    if (fs::is_symlink(st)) {
      // The target is cut to its last part, which leaves the temporary folder's path out. A link
      // to a file gives "x:link->victim victim:file=victim ".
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
  // "file/below" goes through a regular file, for which POSIX has another error code than for an
  // absent name. Both have to come out as Missing.
  std::vector<std::pair<std::string, FileKind>> cases = {
      {d.file("file"), FileKind::Regular},
      {d.file("folder"), FileKind::Folder},
      {wendmark::test::NullDevice(), FileKind::Other},
      {d.file("missing"), FileKind::Missing},
      {d.file("file/below"), FileKind::Missing},
      {d.file("none/below"), FileKind::Missing},
  };
  if (HasLinks()) {
    MakeLink(d.file("file"), d.file("link"));
    // Nothing is ever made at "none". The kind is that of the link, whether or not its target
    // exists.
    MakeLink(d.file("none"), d.file("dangling"));
    cases.push_back({d.file("link"), FileKind::Link});
    cases.push_back({d.file("dangling"), FileKind::Link});
  }
  if (HasPosixFiles()) {
    MakeFifo(d.file("fifo"));
    cases.push_back({d.file("fifo"), FileKind::Other});
  }
  for (const auto& [name, kind] : cases) {
    EXPECT_EQ(KindOf(name), kind) << name;
  }
}

TEST(OpenRead, OnlyRegularFilesAreRead) {
  TempDir d;
  spill(d / "file", "content");
  fs::create_directory(d / "folder");
  struct Case {
    std::string name;
    std::string result; // the content, or the failure text
  };
  const std::string null = wendmark::test::NullDevice();
  // POSIX lets a folder be opened for reading, so refusing one takes a check of its own. The texts
  // begin with "open", so the refusal is reported as a failed open and not as a failed read.
  std::vector<Case> cases = {
      {d.file("file"), "content"},
      {d.file("folder"), "open " + d.file("folder") + ": " + Reason(Failure::IsFolder)},
      {null, "open " + null + ": not a regular file"},
      {d.file("missing"), "open " + d.file("missing") + ": " + Reason(Failure::Missing)},
  };
  if (HasLinks()) {
    MakeLink(d.file("file"), d.file("link"));
    cases.push_back({d.file("link"), "content"});
  }
  if (HasPosixFiles()) {
    MakeFifo(d.file("fifo")); // no writer: an open that waited for one would never return
    // A link is followed and what it leads to is judged: the link to a regular file above gives
    // its content, while this one is refused. /dev/zero never ends, so reading it could stop only
    // at the limit.
    MakeLink("/dev/zero", d.file("zero"));
    cases.push_back({d.file("fifo"), "open " + d.file("fifo") + ": not a regular file"});
    cases.push_back({d.file("zero"), "open " + d.file("zero") + ": not a regular file"});
  }
  for (const Case& c : cases) {
    auto data = ReadFile(c.name, 100);
    // Content and failure text share one string, so a wrong outcome of either sort shows up as a
    // readable difference. The limit of 100 is well above the 7 bytes of "content" and plays no
    // part here.
    EXPECT_EQ(data.ok() ? *data : data.error().message(), c.result) << c.name;
    auto mapped = MapFile(c.name, 100);
    EXPECT_EQ(mapped.ok() ? std::string(mapped->view()) : mapped.error().message(), c.result)
        << c.name;
  }
}

TEST(OpenRead, ReadsAreLimited) {
  TempDir d;
  spill(d / "ten", "0123456789");
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
  EXPECT_EQ(*ReadFile(d.file("ten"), 10), "0123456789");
  auto over = ReadFile(d.file("ten"), 9);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message(), "read " + d.file("ten") + ": file too large (over 9 bytes)");
  EXPECT_EQ(MapFile(d.file("ten"), 10)->view(), "0123456789");
  auto overMapped = MapFile(d.file("ten"), 9);
  ASSERT_FALSE(overMapped.ok());
  EXPECT_EQ(overMapped.error().message(), over.error().message());
  // A file that grows past its size as seen at the start is stopped as well.
  auto f = File::openRead(d.file("ten"));
  ASSERT_TRUE(f.ok());
  // The handle was opened when the file held 10 bytes, which is under the limit. The 5000 bytes
  // are there before the read starts, so a check of the first size alone would let them through.
  spill(d / "ten", std::string(5000, 'g'));
  auto grown = f->readAll(1000);
  ASSERT_FALSE(grown.ok());
  EXPECT_EQ(grown.error().message(),
            "read " + d.file("ten") + ": file too large (over 1000 bytes)");
}

// The bytes of a mapped file are those of the file that was opened, for as long as a copy of
// them lives: replacing the file by a rename, as installing a font does, or removing its name
// changes nothing.
TEST(MapFile, TheBytesOutliveTheFileAndItsReplacement) {
  TempDir d;
  // Large enough to span many memory pages, so the tail lies far from the start of the mapping.
  const std::string big(200000, 'f');
  spill(d / "font", big + "tail");
  SharedBytes program;
  {
    auto mapped = MapFile(d.file("font"), 1 << 20);
    ASSERT_TRUE(mapped.ok()) << mapped.error().message();
    // Leaves the last four bytes, "tail". The Result goes away at the end of this block, and from
    // then on the bytes have to be kept alive through this part alone.
    program = mapped->from(big.size());
  }
  // An Error is true when something failed, so ASSERT_FALSE on one demands success, here and in
  // the tests below.
  ASSERT_FALSE(WriteFileReplacing(d.file("font"), "another font", 0644));
  EXPECT_EQ(program.view(), "tail");
  auto again = MapFile(d.file("font"), 1 << 20);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->view(), "another font");
  fs::remove(d / "font");
  EXPECT_EQ(again->view(), "another font");

  spill(d / "empty", "");
  // POSIX mmap refuses a length of zero, so an empty file cannot simply be mapped like the others.
  // It must still succeed, with an empty view.
  auto empty = MapFile(d.file("empty"), 10);
  ASSERT_TRUE(empty.ok()) << empty.error().message();
  EXPECT_TRUE(empty->empty());
}

TEST(CreateNew, AnythingAtTheNameIsLeftAlone) {
  // The lambdas give both functions one signature, so the same loop can try both against all
  // planted things.
  const std::pair<const char*, std::function<Result<File>(const std::string&)>> makers[] = {
      {"createNew", [](const std::string& name) { return File::createNew(name, 0644); }},
      {"createLocked",
       [](const std::string& name) { return File::createLocked(name, "new", 0644); }},
  };
  for (const auto& [how, make] : makers) {
    for (const Thing& t : plantedThings()) {
      SCOPED_TRACE(std::string(how) + ": " + t.what);
      TempDir d;
      t.make(d);
      const std::string before = describe(d);
      // describe() looks at "x" and "victim" only; the full listing also catches a temporary file
      // under another name.
      const std::vector<std::string> entries = entryNames(d.path());
      auto f = make(d.file("x"));
      ASSERT_FALSE(f.ok());
      EXPECT_EQ(f.error().message(), "open " + d.file("x") + ": " + Reason(Failure::Exists));
      EXPECT_EQ(describe(d), before);
      EXPECT_EQ(entryNames(d.path()), entries) << "no temporary file left";
    }
  }
}

// The file has its name only with the whole data and the lock; the lock lasts while the file
// is open and keeps no one from reading it.
TEST(CreateLocked, TheNamedFileIsWholeAndLockedUntilClosed) {
  TempDir d;
  auto f = File::createLocked(d.file("x"), "whole data", 0644);
  ASSERT_TRUE(f.ok()) << f.error().message();
  // Checked while the file is still open: a temporary name used on the way must be gone by the
  // time createLocked returns.
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"x"});
  EXPECT_TRUE(f->isNamedBy(d.file("x")));
  ASSERT_FALSE(f->rewind());
  EXPECT_EQ(*f->readAll(100), "whole data");

  auto other = File::openRead(d.file("x"));
  ASSERT_TRUE(other.ok()) << other.error().message();
  // Two answers are kept apart: an error means that locking itself failed, false means that
  // someone else holds the lock.
  Result<bool> locked = other->tryLock();
  ASSERT_TRUE(locked.ok()) << locked.error().message();
  EXPECT_FALSE(*locked) << "held by the file that made it";
  EXPECT_EQ(*other->readAll(100), "whole data");
  // Another one that closes does not end the holder's lock.
  ASSERT_FALSE(File::openRead(d.file("x"))->close());
  // Classic POSIX record locks belong to the process and are dropped when it closes any descriptor
  // of the file. The lock here has to belong to the open file, or holder and rival in one process
  // could not be told apart.
  EXPECT_FALSE(*other->tryLock());

  ASSERT_FALSE(f->close());
  // The same handle tries again, so a refused attempt must not spoil it for a later one.
  locked = other->tryLock();
  ASSERT_TRUE(locked.ok()) << locked.error().message();
  EXPECT_TRUE(*locked) << "free once its holder closed it";
  auto third = File::openRead(d.file("x"));
  EXPECT_FALSE(*third->tryLock()) << "now held by the other";
  // The other can take the name away too: it is the file at the name.
  ASSERT_FALSE(other->removeName());
  ASSERT_FALSE(other->close());
  ASSERT_FALSE(third->close());
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{});
}

TEST(CreateNew, MakesTheFileReadsItBackAndRemovesOnlyItsOwn) {
  TempDir d;
  auto f = File::createNew(d.file("x"), 0666);
  ASSERT_TRUE(f.ok()) << f.error().message();
  ASSERT_FALSE(f->write("written", 7));
  // After the write the position is at the end; without going back to the start, the read would
  // find nothing.
  ASSERT_FALSE(f->rewind());
  EXPECT_EQ(*f->readAll(100), "written");
  EXPECT_TRUE(f->isNamedBy(d.file("x")));
  EXPECT_FALSE(f->isNamedBy(d.file("missing")));
  ASSERT_FALSE(f->removeName());
  // The name is free at once; the file itself goes with its last handle.
  EXPECT_EQ(KindOf(d.file("x")), FileKind::Missing);
  ASSERT_FALSE(f->close());
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{});

  // Another file put in its place, or a link to it, is not removed.
  auto g = File::createNew(d.file("y"), 0644);
  ASSERT_TRUE(g.ok());
  // The handle stays with the file under its new name, while "y" becomes free for something else.
  fs::rename(d / "y", d / "mine");
  if (HasLinks()) {
    MakeLink(d.file("mine"), d.file("y"));
    // isNamedBy follows the link and finds the made file, yet removeName refuses: the entry at "y"
    // is the link and not the file itself.
    EXPECT_TRUE(g->isNamedBy(d.file("y")));
    EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": not the file this run made");
    fs::remove(d / "y");
  }
  EXPECT_TRUE(g->isNamedBy(d.file("mine")));
  spill(d / "y", "someone else's");
  EXPECT_FALSE(g->isNamedBy(d.file("y")));
  EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": not the file this run made");
  EXPECT_EQ(slurp(d / "y"), "someone else's");
  fs::remove(d / "y");
  // A name that is already gone is reported as a failure, not passed over as done.
  EXPECT_EQ(g->removeName().message(), "remove " + d.file("y") + ": " + Reason(Failure::Missing));
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"mine"});
}

TEST(ReplacementFile, TheTargetShowsTheOldOrTheWholeNewContent) {
  for (const Thing& t : plantedThings()) {
    // what is a character pointer, so it is turned into a string to compare the text and not the
    // address.
    if (std::string(t.what) == "folder" || std::string(t.what) == "FIFO") {
      continue; // OutputFile's cases
    }
    SCOPED_TRACE(t.what);
    TempDir d;
    t.make(d);
    const std::string before = describe(d);
    auto f = ReplacementFile::create(d.file("x"), 0644);
    ASSERT_TRUE(f.ok()) << f.error().message();
    ASSERT_FALSE(f->write("new content", 11));
    // The temporary file is in the folder by now, but the snapshot covers just the target and the
    // link's victim.
    EXPECT_EQ(describe(d), before) << "touched before the commit";
    ASSERT_FALSE(f->commit());
    // The name now holds the new file; a link there was replaced, not written through.
    EXPECT_FALSE(fs::is_symlink(d / "x"));
    EXPECT_EQ(slurp(d / "x"), "new content");
    if (fs::exists(d / "victim")) {
      EXPECT_EQ(slurp(d / "victim"), "victim");
    }
    for (const auto& name : entryNames(d.path())) {
      EXPECT_THAT(name, ::testing::AnyOf("x", "victim")) << "left behind";
    }
  }
}

// Dropped before the commit, a replacement or an output leaves the target as it was.
TEST(ReplacementFile, DroppedOrFailedLeavesTheTargetAsItWas) {
  TempDir d;
  spill(d / "x", "older");
  // Both kinds are handed out as Writer, so the loop below can write to them and drop them in the
  // same way.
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
    ASSERT_FALSE(w->write("half", 4));
    // The object was moved out of its Result, and what was left of it has been destroyed. Had that
    // removed the temporary file, there would be one entry here instead of two.
    EXPECT_EQ(entryNames(d.path()).size(), 2u); // the target and the temporary file
    // Destroying the writer without a commit is the whole cancellation; no other call is needed.
    w.reset();
    EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"x"});
    EXPECT_EQ(slurp(d / "x"), "older");
  }

  fs::create_directory(d / "folder");
  auto f = ReplacementFile::create(d.file("folder"), 0644);
  ASSERT_TRUE(f.ok());
  // A file cannot be renamed over a folder, so the failure comes at the commit and not at create.
  // The reason differs between systems, hence the check of the beginning alone.
  const Error e = f->commit();
  EXPECT_THAT(e.message(), ::testing::StartsWith("rename " + d.file("folder") + ": "));
  // f is still alive here, so the failed commit itself has to remove the temporary file, without
  // waiting for the destructor.
  EXPECT_EQ(entryNames(d.path()), (std::vector<std::string>{"folder", "x"}));

  // An absent folder shows up at create, before any data is written, and the message names the
  // target rather than a temporary name.
  auto missing = ReplacementFile::create(d.file("no/x"), 0644);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(),
            "open " + d.file("no/x") + ": " + Reason(Failure::MissingFolder));
}

TEST(ReplacementFile, CommitIfAbsentLetsAnExistingNameWin) {
  TempDir d;
  auto first = ReplacementFile::create(d.file("x"), 0644);
  // Two replacements for one target are open at once, so their temporary files must not share a
  // name.
  auto second = ReplacementFile::create(d.file("x"), 0644);
  ASSERT_TRUE(first.ok() && second.ok());
  ASSERT_FALSE(first->write("first", 5));
  ASSERT_FALSE(second->write("second", 6));
  EXPECT_TRUE(*first->commitIfAbsent());
  // Losing to an existing name is no error: the Result is good and holds false. The loser's
  // temporary file is gone as well, as the listing below shows.
  EXPECT_FALSE(*second->commitIfAbsent());
  EXPECT_EQ(slurp(d / "x"), "first");
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"x"});

  // A link that leads nowhere is something at the name too: it is kept, not followed.
  if (HasLinks()) {
    MakeLink(d.file("target"), d.file("link"));
    // Leaving the existing entry alone counts as success, so the return value does not tell
    // whether the data was written; the two checks below do.
    ASSERT_FALSE(WriteFileIfAbsent(d.file("link"), "data", 0644));
    EXPECT_TRUE(fs::is_symlink(d / "link"));
    EXPECT_FALSE(fs::exists(d / "target"));
  }
  ASSERT_FALSE(WriteFileIfAbsent(d.file("new"), "data", 0644));
  EXPECT_EQ(slurp(d / "new"), "data");
  ASSERT_FALSE(WriteFileReplacing(d.file("new"), "other", 0644));
  EXPECT_EQ(slurp(d / "new"), "other");
}

TEST(OutputFile, WhatTheNameLeadsToDecidesHowItIsWritten) {
  struct Case {
    const char* what;
    // Null means that nothing is planted and the output goes to the null device.
    std::function<void(const TempDir&)> make;
    std::string failure; // "@" stands for the name; empty: written
    bool inPlace;
  };
  std::vector<Case> cases = {
      {"nothing there", [](const TempDir&) {}, "", false},
      {"older file", [](const TempDir& d) { spill(d / "x", "older"); }, "", false},
      {"folder", planted("folder").make, "open @: " + Reason(Failure::IsFolder), false},
      {"the null device", nullptr, "", true},
  };
  if (HasLinks()) {
    cases.push_back({"link to a file", planted("link to a file").make, "", false});
    cases.push_back(
        {"link that leads nowhere", planted("link that leads nowhere").make, "", false});
  }
  if (HasPosixFiles()) {
    // POSIX gives this reason (ENXIO) when a FIFO without a reader is opened for writing without
    // blocking. A blocking open would hang the test.
    cases.push_back({"FIFO that no one reads", planted("FIFO").make,
                     "open @: No such device or address", false});
    cases.push_back({"link to /dev/null",
                     [](const TempDir& d) { MakeLink("/dev/null", d.file("x")); }, "", true});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    // The null device is named as it is; everything else is made at "x".
    const std::string name = c.make ? d.file("x") : wendmark::test::NullDevice();
    if (c.make) {
      c.make(d);
    }
    // For the null device the folder stays empty, so this is "x:none victim:none " before and
    // after.
    const std::string before = describe(d);
    auto out = OutputFile::open(name, 0644);
    if (!c.failure.empty()) {
      ASSERT_FALSE(out.ok());
      std::string want = c.failure;
      want.replace(want.find('@'), 1, name);
      EXPECT_EQ(out.error().message(), want);
      EXPECT_EQ(describe(d), before);
      continue;
    }
    ASSERT_TRUE(out.ok()) << out.error().message();
    EXPECT_EQ(out->inPlace(), c.inPlace);
    ASSERT_FALSE(out->write("the PDF", 7));
    if (!c.inPlace) {
      EXPECT_EQ(describe(d), before) << "the name changed before the output was complete";
    }
    ASSERT_FALSE(out->commit());
    if (c.inPlace) {
      // Writing in place must not replace the entry: the link to /dev/null is still a link
      // afterwards.
      EXPECT_EQ(describe(d), before);
    } else {
      // Fourteen characters are "x:file=" and the seven of "the PDF"; the victim's part is cut
      // off, as it differs by case. A link at "x" has thus become a regular file, whether or not
      // it led anywhere.
      EXPECT_EQ(describe(d).substr(0, 14), "x:file=the PDF");
    }
    if (fs::exists(d / "victim")) {
      EXPECT_EQ(slurp(d / "victim"), "victim");
    }
  }
}

} // namespace
} // namespace pagrino::platform
