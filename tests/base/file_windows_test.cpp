// The file seam's cases that only Windows shows: text mode, names outside the ANSI code page,
// both separators, the read-only mark, hard links.
#include "base/file.h"

#include "base/wideText.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <windows.h>

namespace pagrino::platform {
namespace {

using wendmark::test::entryNames;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace fs = std::filesystem;

// Line ends, a NUL and the byte that ends a text file: all written and read as they are.
TEST(WindowsFiles, BytesGoThroughUnchanged) {
  TempDir d;
  const std::string bytes("a\nb\r\nc\rd\x1a"
                          "e\0f\n",
                          12);
  ASSERT_FALSE(WriteFileReplacing(d.file("bytes.bin"), bytes, 0644));
  EXPECT_EQ(slurp(d / "bytes.bin"), bytes);
  EXPECT_EQ(*ReadFile(d.file("bytes.bin"), 100), bytes);

  auto f = File::createNew(d.file("made.bin"), 0644);
  ASSERT_TRUE(f.ok()) << f.error().message();
  ASSERT_FALSE(f->write(bytes.data(), bytes.size()));
  EXPECT_EQ(*f->size(), 12);
  ASSERT_FALSE(f->rewind());
  EXPECT_EQ(*f->readAll(100), bytes);
}

// Names are UTF-8 in and UTF-16 at the system: letters outside the ANSI code page survive, and
// either separator leads the way.
TEST(WindowsFiles, NamesBeyondASCIIAndBothSeparators) {
  TempDir d;
  fs::create_directory(d / "sub");
  const std::string names[] = {
      d.file("T\xC5\xB7 Si\xC3\xA2n \xE2\x82\xAC.txt"),
      d.path() + "/sub/forward.txt",
      d.path() + "\\sub/mixed.txt",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(WriteFileIfAbsent(name, "cymraeg", 0644));
    EXPECT_EQ(KindOf(name), FileKind::Regular);
    EXPECT_EQ(*ReadFile(name, 100), "cymraeg");
    EXPECT_EQ(slurp(fs::path(ToWide(name))), "cymraeg");
  }
  EXPECT_EQ(entryNames(d / "sub"), (std::vector<std::string>{"forward.txt", "mixed.txt"}));
}

// A mode without the owner's write bit makes the file read-only; a read-only file at an
// output's name is the user's to keep, so it is not replaced, and nothing of the run stays.
TEST(WindowsFiles, ReadOnlyFilesAreKept) {
  TempDir d;
  {
    auto f = File::createNew(d.file("locked"), 0444);
    ASSERT_TRUE(f.ok()) << f.error().message();
    ASSERT_FALSE(f->write("mine", 4));
  }
  const DWORD attributes = GetFileAttributesW(ToWide(d.file("locked")).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u);

  const Error e = WriteFileReplacing(d.file("locked"), "new", 0644);
  EXPECT_EQ(e.message().rfind("rename " + d.file("locked") + ": ", 0), 0u) << e.message();
  EXPECT_EQ(slurp(d / "locked"), "mine");
  EXPECT_EQ(entryNames(d.path()), std::vector<std::string>{"locked"});
  SetFileAttributesW(ToWide(d.file("locked")).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A hard link is the same file under another name; the name is removed only while it is the
// file itself.
TEST(WindowsFiles, HardLinksNameTheSameFile) {
  TempDir d;
  auto f = File::createNew(d.file("own"), 0644);
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(
      CreateHardLinkW(ToWide(d.file("other")).c_str(), ToWide(d.file("own")).c_str(), nullptr));
  EXPECT_TRUE(f->isNamedBy(d.file("other")));
  spill(d / "stranger", "x");
  EXPECT_FALSE(f->isNamedBy(d.file("stranger")));
  ASSERT_FALSE(f->removeName());
  ASSERT_FALSE(f->close());
  EXPECT_EQ(entryNames(d.path()), (std::vector<std::string>{"other", "stranger"}));
}

} // namespace
} // namespace pagrino::platform
