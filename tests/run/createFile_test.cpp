/*
 * Runs CreateFile on real files in a temporary folder and checks the PDF it writes, the message it
 * returns on failure and what is then left on disk. When the description or the output cannot be
 * opened, whatever stood at the output path stays; when the description is rejected or a write
 * fails, the output is removed. The fixture holds the folder and the settings, so a test changes
 * conf before it calls run. The last tests drive BufferedWriter alone, over a Sink that records
 * the pieces it accepts and can fail from a chosen write on.
 */
#include "run/createFile.h"

#include "run/bufferedWriter.h"
#include "support/platform.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#if defined(__unix__)
#include <csignal>
#include <sys/resource.h>
#endif

namespace pagrino {

using wendmark::test::Failure;
using wendmark::test::Reason;
using wendmark::test::slurp;
using wendmark::test::spill;
using wendmark::test::TempDir;
namespace {

namespace fs = std::filesystem;

constexpr const char* kDescription = R"({
	"paper": "A4",
	"origin": "UpperLeft",
	"fonts": {"label": {"name": "Helvetica", "size": 14, "col": "#000000"}},
	"margin": {"width": 60},
	"pages": {"1": {"content": {"text": [
		{"value": "Name \nTown", "anchor": "l", "dy": -200, "font": {"name": "$label"}}
	]}}}
})";

class CreateFileTest : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  Error run(const std::string& desc, const std::string& out) { return CreateFile(desc, out, conf); }

  TempDir dir;
  Configuration conf; // the defaults; the user's own settings stay out of these tests
};

TEST_F(CreateFileTest, WritesThePDF) {
  spill(dir / "d.json", kDescription);
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")).failed());
  const std::string pdf = slurp(dir / "out.pdf");
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.7\n");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  EXPECT_NE(pdf.find("/Producer"), std::string::npos);
  // An older file of the name is replaced, the description stays.
  spill(dir / "out.pdf", std::string(100000, 'x'));
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")).failed());
  EXPECT_EQ(slurp(dir / "out.pdf").substr(0, 9), "%PDF-1.7\n");
  // The older file is made longer than the PDF: had it been overwritten without being cut, its
  // tail of x would remain and the size would still be 100000.
  EXPECT_LT(fs::file_size(dir / "out.pdf"), 100000u);
  EXPECT_EQ(slurp(dir / "d.json"), kDescription);
}

TEST_F(CreateFileTest, SettingsShapeTheFile) {
  spill(dir / "d.json", kDescription);
  conf.Eol = "\r\n";
  conf.PostProcessValidate = false;
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")).failed());
  EXPECT_EQ(slurp(dir / "out.pdf").substr(0, 10), "%PDF-1.7\r\n");
}

TEST_F(CreateFileTest, MissingDescription) {
  // The older output must survive, so the description has to be opened before the output is cut to
  // nothing.
  spill(dir / "old.pdf", "older");
  const Error e = run(path("none.json"), path("old.pdf"));
  ASSERT_TRUE(e.failed());
  EXPECT_EQ(e.message(), "open " + path("none.json") + ": " + Reason(Failure::Missing));
  EXPECT_EQ(slurp(dir / "old.pdf"), "older");
  EXPECT_FALSE(run(path("none.json"), path("new.pdf")).ok());
  EXPECT_FALSE(fs::exists(dir / "new.pdf"));
}

TEST_F(CreateFileTest, OutputThatCannotBeOpened) {
  spill(dir / "d.json", kDescription);
  fs::create_directories(dir / "folder.pdf");
  Error e = run(path("d.json"), path("folder.pdf"));
  ASSERT_TRUE(e.failed());
  EXPECT_EQ(e.message(), "open " + path("folder.pdf") + ": " + Reason(Failure::IsFolder));
  EXPECT_TRUE(fs::is_directory(dir / "folder.pdf"));

  e = run(path("d.json"), path("no/such/out.pdf"));
  ASSERT_TRUE(e.failed());
  EXPECT_EQ(e.message(), "open " + path("no/such/out.pdf") + ": " + Reason(Failure::MissingFolder));
}

TEST_F(CreateFileTest, RejectedDescriptionRemovesTheOutput) {
  for (const char* desc : {"{", "", "{\"paper\": \"A99\"}", "[1, 2]"}) {
    spill(dir / "d.json", desc);
    spill(dir / "out.pdf", "older");
    const Error e = run(path("d.json"), path("out.pdf"));
    ASSERT_TRUE(e.failed()) << desc;
    EXPECT_EQ(e.message().rfind("pagrino: ", 0), 0u) << e.message();
    EXPECT_FALSE(fs::exists(dir / "out.pdf")) << desc;
    EXPECT_TRUE(fs::exists(dir / "d.json"));
  }
}

TEST_F(CreateFileTest, EmptyOutputName) {
  spill(dir / "d.json", kDescription);
  const Error e = run(path("d.json"), "");
  ASSERT_TRUE(e.failed());
  EXPECT_EQ(e.message(), "pagrino: missing output file name");
}

#if defined(__unix__)
// The file-size limit makes every write past the first bytes fail, the way a full disk does.
TEST_F(CreateFileTest, WriteFailureIsReportedAndRemovesTheOutput) {
  spill(dir / "d.json", kDescription);
  // By default SIGXFSZ ends the process; with the signal ignored, the write returns an error
  // instead.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // A limit of 0 stops the first byte; 100 lets the start of the file through, so a write that is
  // only partly done must be noticed too.
  for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again.
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Error e = run(path("d.json"), path("out.pdf"));
    // The limit holds for the whole process, so it is lifted before the checks that could leave
    // the test early.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    ASSERT_TRUE(e.failed()) << "a file cut short was reported as written";
    EXPECT_EQ(e.message(), "write " + path("out.pdf") + ": File too large");
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  }
}
#endif

// Passes on every byte, or fails from the given write on.
class Sink final : public platform::Writer {
public:
  explicit Sink(int failFrom = -1) : failFrom_(failFrom) {}
  Error write(const char* data, size_t n) override {
    // failFrom_ counts from 0: Sink(1) takes one write and fails the second. A failure does not
    // add to calls, so later writes fail as well.
    if (failFrom_ >= 0 && calls >= failFrom_) {
      return Error::msg("write out.pdf: No space left on device");
    }
    ++calls;
    bytes.append(data, n);
    sizes.push_back(n);
    return {};
  }
  int calls = 0;
  std::string bytes;
  std::vector<size_t> sizes;

private:
  int failFrom_;
};

TEST(BufferedWriter, PassesBytesOnInLargePieces) {
  Sink sink;
  BufferedWriter w(sink);
  std::string expected;
  // The pieces are 8 to 10 bytes long: 10 of 8, 90 of 9 and 900 of 10 make 9890 bytes. Two buffers
  // of them have been passed on by the end, and the rest is still held.
  for (int i = 0; i < 1000; ++i) {
    const std::string piece = std::to_string(i) + " 0 obj ";
    expected += piece;
    ASSERT_FALSE(w.write(piece.data(), piece.size()).failed());
  }
  // Short pieces fill the buffer before it is passed on.
  ASSERT_EQ(sink.sizes.size(), 2u);
  // No piece is longer than 10 bytes, so a buffer passed on because the next piece did not fit has
  // fewer than 16 bytes unused.
  EXPECT_GT(sink.sizes[0], BufferedWriter::kSize - 16);
  EXPECT_GT(sink.sizes[1], BufferedWriter::kSize - 16);

  // A large piece goes straight through, after what the buffer holds.
  const std::string large(10000, 'L');
  expected += large;
  ASSERT_FALSE(w.write(large.data(), large.size()).failed());
  ASSERT_EQ(sink.sizes.size(), 4u);
  EXPECT_EQ(sink.sizes[3], large.size());

  ASSERT_FALSE(w.write("end", 3).failed());
  ASSERT_FALSE(w.flush().failed());
  // Nothing is held the second time, so the sink must not be called: the count stays at 5, with
  // "end" as the fifth write.
  ASSERT_FALSE(w.flush().failed());
  expected += "end";
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_EQ(sink.sizes.size(), 5u);
}

TEST(BufferedWriter, FirstFailureSticks) {
  Sink sink(1);
  BufferedWriter w(sink);
  const std::string block(BufferedWriter::kSize, 'a');
  ASSERT_FALSE(w.write(block.data(), block.size()).failed()); // straight through
  ASSERT_FALSE(w.write("b", 1).failed());                     // buffered
  EXPECT_EQ(w.flush().message(), "write out.pdf: No space left on device");
  // One byte would fit in the buffer, so failing here shows that the earlier error is kept.
  EXPECT_TRUE(w.write("c", 1).failed());
  EXPECT_TRUE(w.flush().failed());
  EXPECT_EQ(sink.bytes, block);
}

} // namespace
} // namespace pagrino
