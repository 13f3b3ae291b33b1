// Every description in tests/golden/ composed at a fixed moment, compared byte for byte with the
// PDF file next to it, and checked by qpdf.
#include "compose/compose.h"
#include "fixtures/coverSheet.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "support/pdfStructure.h"
#include "support/pdfTestSupport.h"
#include "support/streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace pagrino::pdf::testing {
namespace {

namespace fs = std::filesystem;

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
  std::sort(names.begin(), names.end());
  return names;
}

// The descriptions may name the built-in Roboto and DejaVu Sans (Debian's fonts-dejavu-core),
// for the scripts that Roboto lacks, as installed fonts.
Settings GoldenSettings() {
  Settings s;
  s.fonts.addBuiltin(kBuiltinFontName);
  Result<PreparedFont> f = PrepareTrueType(slurp(WENDMARK_DEJAVU_SANS));
  EXPECT_TRUE(f.ok()) << f.error().message();
  if (f.ok()) {
    s.fonts.add("DejaVuSans", std::make_shared<const PreparedFont>(std::move(*f)));
  }
  return s;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ComposesToTheExactFile) {
  const fs::path dir = WENDMARK_TEST_GOLDEN;
  StringReader rd(slurp(dir / (GetParam() + ".json")));
  StringSink sink;
  // Pictures are named from the goldens' folder, as a description file's are from its own.
  const Error e = Compose(rd, sink, GoldenSettings(), FixedNow(), dir.string()).error;
  ASSERT_FALSE(e) << e.message();
  EXPECT_QPDF_CLEAN(sink.text, GetParam());
  EXPECT_EQ(CheckStructure(sink.text, "\n"), "");

  const fs::path golden = dir / (GetParam() + ".pdf");
  if (const char* u = std::getenv("UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(golden, std::ios::binary) << sink.text;
  }
  ASSERT_TRUE(fs::exists(golden)) << "missing golden " << golden;
  EXPECT_EQ(sink.text, slurp(golden)) << "differs from " << golden;
}

INSTANTIATE_TEST_SUITE_P(Descriptions, Golden, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return param.param; });

// The structural check that the composition fuzzer applies to every file it makes: it passes
// every form the writer makes and finds an object moved from where the cross-reference
// section says it is.
TEST(Structure, EveryFormAndBrokenFiles) {
  struct Form {
    bool objectStream, xrefStream;
    const char* eol;
  };
  const Form forms[] = {{true, true, "\n"},
                        {false, true, "\r"},
                        {false, false, "\r\n"},
                        {false, false, "\n"},
                        {true, true, "\r\n"}};
  for (const Form& form : forms) {
    Configuration conf;
    conf.WriteObjectStream = form.objectStream;
    conf.WriteXRefStream = form.xrefStream;
    conf.Eol = form.eol;
    StringReader rd(wendmark::fixtures::CoverSheet());
    StringSink sink;
    ASSERT_FALSE(Compose(rd, sink, Settings{conf, {}, {}, {}}, FixedNow()).error);
    const std::string& f = sink.text;
    const std::string tag = std::string(form.xrefStream ? "stream " : "table ") +
                            (form.objectStream ? "with object stream " : "") +
                            std::to_string(std::string(form.eol).size());
    EXPECT_EQ(CheckStructure(f, form.eol), "") << tag;

    // The closing offset moved by `delta` bytes.
    const size_t numberAt = f.rfind("startxref") + 9 + std::string(form.eol).size();
    const size_t numberEnd = f.find(form.eol, numberAt);
    auto withStartxref = [&](std::string file, long delta) {
      const long was = std::stol(f.substr(numberAt, numberEnd - numberAt));
      const size_t shift = file.size() - f.size();
      return file.replace(numberAt + shift, numberEnd - numberAt, std::to_string(was + delta));
    };
    EXPECT_NE(CheckStructure(withStartxref(f, 1), form.eol), "") << tag;
    // One byte more inside the catalog, the closing offset kept right: every later object is
    // one byte from where its entry says.
    std::string moved = f;
    moved.insert(moved.find("<</Pages") + 2, " ");
    const std::string problem = CheckStructure(withStartxref(moved, 1), form.eol);
    EXPECT_NE(problem.find("is not its obj line"), std::string::npos) << tag << ": " << problem;
    // Cut short.
    EXPECT_NE(CheckStructure(f.substr(0, f.size() / 2), form.eol), "") << tag;
  }
}

} // namespace
} // namespace pagrino::pdf::testing
