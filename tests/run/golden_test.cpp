// Every description in tests/golden/ composed at a fixed moment, compared byte for byte with the
// PDF file next to it, and checked by qpdf.
#include "run/createFile.h"
#include "support/pdfTestSupport.h"
#include "support/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pagrino::pdf::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error, which is why the test checks that the golden file exists before it compares.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using wendmark::test::StringReader;

std::vector<std::string> Cases() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(WENDMARK_TEST_GOLDEN)) {
    if (e.path().extension() == ".json") {
      names.push_back(e.path().stem().string());
    }
  }
  // The order of directory entries is unspecified; sorting keeps the test order the same
  // everywhere.
  std::sort(names.begin(), names.end());
  return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ComposesToTheExactFile) {
  const fs::path dir = WENDMARK_TEST_GOLDEN;
  StringReader rd(slurp(dir / (GetParam() + ".json")));
  StringSink sink;
  const Error e = Create(rd, sink, Configuration{}, FixedNow());
  ASSERT_FALSE(e.failed()) << e.message();
  EXPECT_QPDF_CLEAN(sink.text, GetParam());

  const fs::path golden = dir / (GetParam() + ".pdf");
  if (const char* u = std::getenv("UPDATE_GOLDEN"); u && std::string(u) == "1") {
    // The unnamed stream is closed at the end of this statement, so the comparison below reads the
    // whole new file.
    std::ofstream(golden, std::ios::binary) << sink.text;
  }
  ASSERT_TRUE(fs::exists(golden)) << "missing golden " << golden;
  EXPECT_EQ(sink.text, slurp(golden)) << "differs from " << golden;
}

// Each file name without its extension becomes part of a test name, for which gtest takes only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Descriptions, Golden, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return param.param; });

} // namespace
} // namespace pagrino::pdf::testing
