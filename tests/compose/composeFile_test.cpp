#include "compose/compose.h"

#include "support/platform.h"
#include "support/streams.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#if defined(__unix__)
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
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

class ComposeFileTest : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  Error run(const std::string& desc, const std::string& out) {
    return ComposeFile(desc, out, Settings{conf, {}, {}, {}}).error;
  }

  TempDir dir;
  Configuration conf; // the defaults; the user's own settings stay out of these tests
};

TEST_F(ComposeFileTest, WritesThePDF) {
  spill(dir / "d.json", kDescription);
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")));
  const std::string pdf = slurp(dir / "out.pdf");
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.7\n");
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  EXPECT_NE(pdf.find("/Producer"), std::string::npos);
  // An older file of the name is replaced, the description stays.
  spill(dir / "out.pdf", std::string(100000, 'x'));
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")));
  EXPECT_EQ(slurp(dir / "out.pdf").substr(0, 9), "%PDF-1.7\n");
  EXPECT_LT(fs::file_size(dir / "out.pdf"), 100000u);
  EXPECT_EQ(slurp(dir / "d.json"), kDescription);
}

TEST_F(ComposeFileTest, SettingsShapeTheFile) {
  spill(dir / "d.json", kDescription);
  conf.Eol = "\r\n";
  conf.PostProcessValidate = false;
  ASSERT_FALSE(run(path("d.json"), path("out.pdf")));
  EXPECT_EQ(slurp(dir / "out.pdf").substr(0, 10), "%PDF-1.7\r\n");
}

TEST_F(ComposeFileTest, MissingDescription) {
  spill(dir / "old.pdf", "older");
  const Error e = run(path("none.json"), path("old.pdf"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "open " + path("none.json") + ": " + Reason(Failure::Missing));
  EXPECT_EQ(slurp(dir / "old.pdf"), "older");
  EXPECT_TRUE(run(path("none.json"), path("new.pdf")));
  EXPECT_FALSE(fs::exists(dir / "new.pdf"));
}

TEST_F(ComposeFileTest, OutputThatCannotBeOpened) {
  spill(dir / "d.json", kDescription);
  fs::create_directories(dir / "folder.pdf");
  Error e = run(path("d.json"), path("folder.pdf"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "open " + path("folder.pdf") + ": " + Reason(Failure::IsFolder));
  EXPECT_TRUE(fs::is_directory(dir / "folder.pdf"));

  e = run(path("d.json"), path("no/such/out.pdf"));
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "open " + path("no/such/out.pdf") + ": " + Reason(Failure::MissingFolder));
}

// Nothing half-written ever has the output's name: an older file stays as it was, and no
// temporary file is left beside it.
TEST_F(ComposeFileTest, RejectedDescriptionKeepsTheOlderOutput) {
  for (const char* desc : {"{", "", "{\"paper\": \"A99\"}", "[1, 2]"}) {
    spill(dir / "d.json", desc);
    spill(dir / "out.pdf", "older");
    const Error e = run(path("d.json"), path("out.pdf"));
    ASSERT_TRUE(e) << desc;
    EXPECT_EQ(e.message().rfind("pagrino: ", 0), 0u) << e.message();
    EXPECT_EQ(slurp(dir / "out.pdf"), "older") << desc;
    EXPECT_EQ(entries(), (std::vector<std::string>{"d.json", "out.pdf"}));
  }
}

#if defined(__unix__)
// Only a regular file of at most kDescriptionLimit bytes is read as a description; anything
// else fails at once (a FIFO without a writer would otherwise hang the run) and the output is
// not touched.
TEST_F(ComposeFileTest, DescriptionMustBeARegularFileOfLimitedSize) {
  ASSERT_EQ(::mkfifo(path("fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.json");
  fs::create_symlink("/dev/zero", dir / "zero.json");
  spill(dir / "huge.json", kDescription);
  fs::resize_file(dir / "huge.json", kDescriptionLimit + 1);
  const std::pair<std::string, std::string> cases[] = {
      {"fifo.json", "open @: not a regular file"},
      {"folder.json", "open @: Is a directory"},
      {"zero.json", "open @: not a regular file"},
      {"huge.json", "read @: file too large (over 33554432 bytes)"},
  };
  for (const auto& [name, failure] : cases) {
    spill(dir / "out.pdf", "older");
    const Error e = run(path(name), path("out.pdf"));
    std::string want = failure;
    want.replace(want.find('@'), 1, path(name));
    EXPECT_EQ(e.message(), want);
    EXPECT_EQ(slurp(dir / "out.pdf"), "older") << name;
  }
}

// The output's name decides how it is written: a link is replaced (its target untouched), a
// device is written in place and stays, and the description itself is never an output.
TEST_F(ComposeFileTest, OutputNames) {
  spill(dir / "d.json", kDescription);
  spill(dir / "victim", "victim");
  fs::create_symlink(dir / "victim", dir / "link.pdf");
  fs::create_symlink(dir / "nowhere", dir / "dangling.pdf");
  ASSERT_FALSE(run(path("d.json"), path("link.pdf")));
  ASSERT_FALSE(run(path("d.json"), path("dangling.pdf")));
  for (const char* name : {"link.pdf", "dangling.pdf"}) {
    EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(slurp(dir / name).substr(0, 8), "%PDF-1.7") << name;
  }
  EXPECT_EQ(slurp(dir / "victim"), "victim");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));

  ASSERT_FALSE(run(path("d.json"), "/dev/null"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(run(path("d.json"), "/dev/full").message(),
              "write /dev/full: No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }

  fs::create_symlink(dir / "d.json", dir / "to-d.json");
  fs::create_hard_link(dir / "d.json", dir / "hard.json");
  for (const char* same : {"d.json", "to-d.json", "hard.json"}) {
    EXPECT_EQ(run(path("d.json"), path(same)).message(),
              "pagrino: " + path(same) + " is the description file itself");
    EXPECT_EQ(run(path(same), path("d.json")).message(),
              "pagrino: " + path("d.json") + " is the description file itself");
  }
  EXPECT_EQ(slurp(dir / "d.json"), kDescription);
  EXPECT_TRUE(fs::is_symlink(dir / "to-d.json"));
}
#endif

TEST_F(ComposeFileTest, EmptyOutputName) {
  spill(dir / "d.json", kDescription);
  const Error e = run(path("d.json"), "");
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "pagrino: missing output file name");
}

#if defined(__unix__)
// The file-size limit makes every write past the first bytes fail, the way a full disk does.
TEST_F(ComposeFileTest, WriteFailureIsReportedAndKeepsTheOlderOutput) {
  spill(dir / "d.json", kDescription);
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  for (const bool older : {false, true}) {
    for (const rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
      if (older) {
        spill(dir / "out.pdf", "older");
      } else {
        fs::remove(dir / "out.pdf");
      }
      rlimit small = old;
      small.rlim_cur = limit;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
      const Error e = run(path("d.json"), path("out.pdf"));
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
      ASSERT_TRUE(e) << "a file cut short was reported as written";
      EXPECT_EQ(e.message(), "write " + path("out.pdf") + ": File too large");
      EXPECT_EQ(fs::exists(dir / "out.pdf"), older);
      if (older) {
        EXPECT_EQ(slurp(dir / "out.pdf"), "older");
      }
      EXPECT_EQ(entries().size(), older ? 2u : 1u) << "a temporary file was left";
    }
  }
}
#endif

// Passes on every byte, or fails from the given write on.
class Sink final : public platform::Writer {
public:
  explicit Sink(int failFrom = -1) : failFrom_(failFrom) {}
  Error write(const char* data, size_t n) override {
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

std::string manyPages(int n) {
  std::string pages;
  for (int i = 1; i <= n; ++i) {
    pages += (i > 1 ? "," : "") + std::string(R"(")") + std::to_string(i) +
             R"(": {"content": {"text": [{"value": "Page %p", "font": {"name": "$label"}}]}})";
  }
  return R"({"paper": "A4", "fonts": {"label": {"name": "Helvetica", "size": 14}}, "pages": {)" +
         pages + "}}";
}

// The file goes to the output in large pieces, the last one whatever is left, with no buffer
// of the run's own between: every write but the last is of tens of kilobytes.
TEST(Compose, WritesTheFileInLargePieces) {
  wendmark::test::StringReader rd(manyPages(1500));
  Sink sink;
  const Settings settings;
  ASSERT_FALSE(Compose(rd, sink, settings, platform::Now()).error);
  ASSERT_GE(sink.sizes.size(), 3u);
  for (size_t i = 0; i + 1 < sink.sizes.size(); ++i) {
    EXPECT_GE(sink.sizes[i], 32u << 10) << "write " << i + 1;
  }
  EXPECT_EQ(sink.bytes.substr(sink.bytes.size() - 6), "%%EOF\n");
}

// The first failed write ends the run with its text; nothing more is written.
TEST(Compose, FirstFailedWriteIsTheResult) {
  wendmark::test::StringReader rd(manyPages(1500));
  Sink sink(1);
  const Settings settings;
  const Error e = Compose(rd, sink, settings, platform::Now()).error;
  ASSERT_TRUE(e);
  EXPECT_EQ(e.message(), "write out.pdf: No space left on device");
  EXPECT_EQ(sink.calls, 1);
}

} // namespace
} // namespace pagrino
