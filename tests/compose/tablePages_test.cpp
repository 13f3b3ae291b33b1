// The golden description whose table goes on to pages inserted after its page, as a reader of
// the file sees it: pdftotext finds each page's number and the count of pages on every page,
// and the description's later pages after the inserted ones.
#include "compose/compose.h"
#include "support/pdfTestSupport.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/streams.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace pagrino::pdf::testing {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TablePages, NumbersCountTheInsertedPages) {
  wendmark::test::StringReader rd(
      slurp(std::string(WENDMARK_TEST_GOLDEN) + "/table_continuation.json"));
  StringSink sink;
  const Composition c = Compose(rd, sink, Settings{}, FixedNow());
  ASSERT_FALSE(c.error) << c.error.message();
  if (!wendmark::test::CanRunBuildTools()) {
    return; // under wine: the golden test compares the same file byte for byte
  }
  wendmark::test::TempDir dir;
  wendmark::test::WorkingDir cwd(dir.path());
  std::ofstream("pages.pdf", std::ios::binary) << sink.text;

  auto page = [](int n) {
    const std::string p = std::to_string(n);
    return wendmark::test::runProgram(WENDMARK_PDFTOTEXT,
                                      {"pdftotext", "-f", p, "-l", p, "pages.pdf", "-"}, ".", {})
        .out;
  };
  struct Expected {
    std::vector<std::string> has, lacks;
  };
  // The description's page 1 with the table's first 22 rows and two pages more of it, then its
  // page 2, its blank page 3 and its page 4.
  const Expected pages[] = {
      {{"Statement", "Entries (this is page 1 of 6)", "No.", "Entry 22\n", "Page 1 of 6"},
       {"Entry 23\n"}},
      {{"Statement", "No.", "Entry 23\n", "Entry 46\n", "Page 2 of 6"}, {"Entries", "Entry 47\n"}},
      {{"Statement", "No.", "Entry 47\n", "Entry 65\n", "Page 3 of 6"}, {"Entries", "After"}},
      {{"Statement", "After the table: page 4 of 6", "Page 4 of 6"}, {"Entry"}},
      {{}, {"Statement", "Page"}},
      {{"Last page, 6 of 6", "Page 6 of 6"}, {"Entry"}},
  };
  for (int i = 0; i < 6; ++i) {
    const std::string text = page(i + 1);
    for (const std::string& s : pages[i].has) {
      EXPECT_NE(text.find(s), std::string::npos) << "page " << i + 1 << " lacks " << s << ":\n"
                                                 << text;
    }
    for (const std::string& s : pages[i].lacks) {
      EXPECT_EQ(text.find(s), std::string::npos) << "page " << i + 1 << " has " << s << ":\n"
                                                 << text;
    }
  }
  EXPECT_TRUE(page(7).empty());
}

} // namespace
} // namespace pagrino::pdf::testing
