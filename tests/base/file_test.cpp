#include "base/file.h"

#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pagrino::platform {
namespace {

using wendmark::test::Failure;
using wendmark::test::Reason;
using wendmark::test::slurp;
using wendmark::test::spill;
namespace fs = std::filesystem;

class FileSeam : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return dir.file(name); }
  wendmark::test::TempDir dir;
};

// Line ends, a NUL and the byte that ends a text file on Windows: all written and read as they
// are, however the platform treats text.
TEST_F(FileSeam, BytesGoThroughUnchanged) {
  const std::string bytes("a\nb\r\nc\rd\x1a"
                          "e\0f\n",
                          12);
  ASSERT_FALSE(WriteFile(path("bytes.bin"), bytes, 0644).failed());
  EXPECT_EQ(slurp(dir / "bytes.bin"), bytes);
  auto back = ReadFile(path("bytes.bin"));
  ASSERT_TRUE(back.ok()) << back.error().message();
  EXPECT_EQ(*back, bytes);

  auto f = File::create(path("bytes.bin"), 0644); // truncated
  ASSERT_TRUE(f.ok());
  ASSERT_FALSE(f->write("\n\n", 2).failed());
  EXPECT_EQ(*f->size(), 2);
  ASSERT_FALSE(f->close().failed());
  EXPECT_EQ(slurp(dir / "bytes.bin"), "\n\n");
}

TEST_F(FileSeam, NamesBeyondASCII) {
  const std::string name = "T\xC5\xB7 Si\xC3\xA2n \xE2\x82\xAC.txt";
  ASSERT_FALSE(WriteFile(path(name), "cymraeg", 0644).failed());
  EXPECT_EQ(fs::file_size(fs::u8path(path(name))), 7u);
  EXPECT_EQ(*ReadFile(path(name)), "cymraeg");
  ASSERT_FALSE(RenameFile(path(name), path("plain.txt")).failed());
  EXPECT_EQ(slurp(dir / "plain.txt"), "cymraeg");
}

TEST_F(FileSeam, RenameReplacesAnExistingFile) {
  spill(dir / "new", "new");
  spill(dir / "old", "old");
  ASSERT_FALSE(RenameFile(path("new"), path("old")).failed());
  EXPECT_EQ(slurp(dir / "old"), "new");
  EXPECT_FALSE(fs::exists(dir / "new"));
}

TEST_F(FileSeam, FailuresNameOperationFileAndReason) {
  fs::create_directory(dir / "folder");
  spill(dir / "folder" / "keep", "x");
  const struct {
    Error error;
    std::string text;
  } cases[] = {
      {File::openRead(path("none")).error(),
       "open " + path("none") + ": " + Reason(Failure::Missing)},
      {File::create(path("no/such/file"), 0644).error(),
       "open " + path("no/such/file") + ": " + Reason(Failure::MissingFolder)},
      {File::create(path("folder"), 0644).error(),
       "open " + path("folder") + ": " + Reason(Failure::IsFolder)},
      {RemoveFile(path("none")), "remove " + path("none") + ": " + Reason(Failure::Missing)},
      {RemoveFile(path("folder")), "remove " + path("folder") + ": " + Reason(Failure::IsFolder)},
      {RenameFile(path("none"), path("x")),
       "rename " + path("none") + " " + path("x") + ": " + Reason(Failure::Missing)},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(c.error.failed()) << c.text;
    EXPECT_EQ(c.error.message(), c.text);
  }
  // An empty folder goes, as a general remove does it.
  fs::create_directory(dir / "empty");
  EXPECT_FALSE(RemoveFile(path("empty")).failed());
  EXPECT_FALSE(fs::exists(dir / "empty"));
}

} // namespace
} // namespace pagrino::platform
