#pragma once

#include "pdf/document.h"
#include "pdf/flate.h"
#include "pdf/validate.h"
#include "pdf/writer.h"
#include "support/platform.h"
#include "support/runProgram.h"
#include "support/streams.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace pagrino::pdf::testing {

using wendmark::test::StringSink;

// Accepts `limit` bytes, then fails every write; counts the writes it was asked for.
class FailingSink : public platform::Writer {
public:
  explicit FailingSink(size_t limit) : limit_(limit) {}
  Error write(const char*, size_t n) override {
    ++writes;
    if (taken + n > limit_) {
      ++failures;
      return Error::msg("write out.pdf: No space left on device");
    }
    taken += n;
    return {};
  }
  size_t taken = 0;
  int writes = 0;
  int failures = 0;

private:
  size_t limit_;
};

// The moment every test writes at: 14 March 2026, 15:09:26.535897932, one hour east of UTC.
inline platform::LocalTime FixedNow() {
  return platform::LocalTime{2026, 3, 14, 15, 9, 26, 535897932, 3600};
}

// The content stream the composer makes for the cover sheet fixture's four lines.
inline std::string CoverContentText() {
  const char* lines[] = {"Name ", "1 High Street ", "Leeds ", "LS1 4HR"};
  const char* steps[] = {"52.55", "36.37", "20.18", "4.00"};
  std::string t = "q BT /F0 14.00 Tf ET 1.00000 0.00000 0.00000 1.00000 70.00000 588.44800 cm ";
  for (int i = 0; i < 4; ++i) {
    t += "BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg 0.00 ";
    t += steps[i];
    t += " Td 0 Tr (";
    t += lines[i];
    t += ") Tj ET ";
  }
  t += "Q ";
  return t;
}

inline Dict HelveticaDict() {
  return Dict{{"Type", Name{"Font"}},
              {"Subtype", Name{"Type1"}},
              {"BaseFont", Name{"Helvetica"}},
              {"Encoding", Name{"WinAnsiEncoding"}}};
}

// Appends a page the way the composer does: content stream, then the page dictionary.
inline Ref AppendPage(Document& doc, Ref font, const std::string& content) {
  Ref contents = doc.add(Stream{Dict{{"Filter", Name{"FlateDecode"}}}, Deflate(content).value()});
  Ref page = doc.add(Dict{{"Type", Name{"Page"}},
                          {"Parent", doc.pageTreeRoot()},
                          {"MediaBox", Array{0.0, 0.0, 595.0, 842.0}},
                          {"CropBox", Array{10.0, 10.0, 585.0, 832.0}},
                          {"Resources", Dict{{"Font", Dict{{"F0", font}}}}},
                          {"Contents", contents}});
  Dict& root = *doc.find(doc.pageTreeRoot())->get<Dict>();
  root.find("Kids")->get<Array>()->push_back(page);
  *root.find("Count") = Object(static_cast<int64_t>(root.find("Kids")->get<Array>()->size()));
  ++doc.pageCount;
  return page;
}

// A small document of the kind the composer makes: object 3 a font, then per page a content
// stream and a page dictionary (4 and 5 for the first).
inline Document SampleDocument(int pages = 1) {
  Document doc = Document::skeleton();
  Ref font = doc.add(HelveticaDict());
  for (int i = 0; i < pages; ++i) {
    AppendPage(doc, font, CoverContentText());
  }
  return doc;
}

// The form of the file with a cross-reference table and no streams of the writer's own.
inline WriteOptions TableForm() {
  WriteOptions options;
  options.xrefStream = false;
  return options;
}

inline std::string WriteToString(Document& doc, const WriteOptions& options = {},
                                 const platform::LocalTime& now = FixedNow()) {
  StringSink sink;
  Error e = Write(doc, sink, options, now);
  EXPECT_FALSE(e) << e.message();
  return sink.text;
}

struct QpdfResult {
  int status = -1;
  std::string output;
};

// Runs `qpdf --check` on the bytes (written to a temporary file); nothing where the build
// machine's tools cannot be run.
inline std::optional<QpdfResult> QpdfCheck(const std::string& pdf, const std::string& tag) {
  if (!wendmark::test::CanRunBuildTools()) {
    return std::nullopt;
  }
  const wendmark::test::TempDir dir;
  const std::string path = dir.file(tag + ".pdf");
  {
    std::ofstream f(path, std::ios::binary);
    f.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
  }
  const auto run =
      wendmark::test::runProgram(WENDMARK_QPDF, {"qpdf", "--check", path}, dir.path(), {});
  return QpdfResult{run.status, run.out + run.err};
}

#define EXPECT_QPDF_CLEAN(fileText, fileTag)                                                       \
  do {                                                                                             \
    if (const auto qpdfResult = ::pagrino::pdf::testing::QpdfCheck(fileText, fileTag)) {           \
      EXPECT_EQ(qpdfResult->status, 0) << qpdfResult->output;                                      \
      EXPECT_EQ(qpdfResult->output.find("WARNING"), std::string::npos) << qpdfResult->output;      \
    }                                                                                              \
  } while (0)

} // namespace pagrino::pdf::testing
