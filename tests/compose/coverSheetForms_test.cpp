// The cover sheet, from the description the driver writes to the file, in every form the
// settings allow: checked part by part where the file's form is fixed, byte for byte against a
// whole-file golden, and by qpdf.
#include "base/version.h"
#include "compose/compose.h"
#include "fixtures/coverSheet.h"
#include "pdf/info.h"
#include "support/pdfParse.h"
#include "support/pdfTestSupport.h"
#include "support/streams.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace pagrino::pdf::testing {
namespace {

// There are three forms, not four. An object stream needs a cross-reference stream, because a
// classic table has no entry type for an object packed inside a stream.
enum class Form { ObjectAndXRefStream, XRefStreamOnly, XRefTable };

struct Case {
  Form form;
  const char* eol;
  const char* tag; // golden file name
};

// Keys stand in alphabetical order and reals have twelve decimals. The text is 223 bytes long and
// kFont 72, which gives the offsets 223 and 295 in the object stream's header, so editing either
// text changes them.
const char kPage[] = "<</Contents 4 0 R/CropBox[10.000000000000 10.000000000000 585.000000000000 "
                     "832.000000000000]/MediaBox[0.000000000000 0.000000000000 595.000000000000 "
                     "842.000000000000]/Parent 2 0 R/Resources<</Font<</F0 3 0 R>>>>/Type/Page>>";
const char kFont[] = "<</BaseFont/Helvetica/Encoding/WinAnsiEncoding/Subtype/Type1/Type/Font>>";
const char kRoot[] = "<</Count 1/Kids[5 0 R]/MediaBox[0.000000000000 0.000000000000 "
                     "595.000000000000 842.000000000000]/Type/Pages>>";
const char kCatalog[] = "<</Pages 2 0 R/Type/Catalog>>";
// Producer carries the version text, so a different version needs a new string here and changes
// the goldens too.
const char kInfo[] = "<</CreationDate(D:20260314150926+01'00')/ModDate(D:20260314150926+01'00')"
                     "/Producer(pagrino v0.9.0 dev)>>";

// GoogleTest finds this by argument-dependent lookup and prints the tag for a failing parameter;
// without it the struct would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.tag; }

Configuration ConfFor(const Case& c) {
  Configuration conf;
  conf.Eol = c.eol;
  // Both stream forms turn WriteXRefStream on, so object streams are never requested together with
  // a classic table.
  conf.WriteObjectStream = c.form == Form::ObjectAndXRefStream;
  conf.WriteXRefStream = c.form != Form::XRefTable;
  return conf;
}

using wendmark::test::StringReader;

// The composition run on the description fixture at the tests' fixed moment.
std::string ComposedCoverSheet(const Configuration& conf) {
  StringReader rd(wendmark::fixtures::CoverSheet());
  StringSink sink;
  // GoogleTest's ASSERT macros need a function returning void, so a failure is only recorded here
  // and the caller gets whatever text reached the sink.
  const Error e = Compose(rd, sink, Settings{conf, {}, {}, {}}, FixedNow()).error;
  EXPECT_FALSE(e) << e.message();
  return sink.text;
}

// The identifier from a dictionary text "…/ID[<a> <b>]…": both halves must agree.
std::string IdOf(const std::string& dict) {
  const size_t at = dict.find("/ID[<");
  // The sum is the whole layout: 5 characters of "/ID[<", 32 hex digits, "> <", 32 more digits and
  // ">]". The fixed positions 37, 40 and 72 below follow from it, and the length check keeps every
  // substr within the text.
  if (at == std::string::npos || dict.size() < at + 5 + 32 + 3 + 32 + 2) {
    ADD_FAILURE() << "no ID in " << dict;
    return "";
  }
  const std::string first = dict.substr(at + 5, 32);
  EXPECT_EQ(dict.substr(at + 37, 3), "> <");
  EXPECT_EQ(dict.substr(at + 40, 32), first);
  EXPECT_EQ(dict.substr(at + 72, 2), ">]");
  EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
  return first;
}

class CoverSheetForms : public ::testing::TestWithParam<Case> {};

TEST_P(CoverSheetForms, WrittenAsFixed) {
  const Case c = GetParam();
  const std::string eol = c.eol;
  const std::string f = ComposedCoverSheet(ConfFor(c));

  const std::string header = "%PDF-1.7" + eol + "%\xE2\xE3\xCF\xD3" + eol;
  ASSERT_EQ(f.compare(0, header.size(), header), 0);
  // The text parts are 8 and 5 bytes, and the line end comes twice: 13 + 2 = 15 with one byte, 13
  // + 4 = 17 with CR LF.
  EXPECT_EQ(header.size(), eol.size() == 2 ? 17u : 15u);

  const ParsedFile body = ParseBody(f, header.size(), eol);
  ASSERT_EQ(body.error, "");
  ASSERT_FALSE(body.objects.empty());
  // The first object must start right behind the header, with no byte between them.
  EXPECT_EQ(body.objects[0].offset, header.size());
  EXPECT_EQ(body.objects[0].text, kCatalog);

  const TopLevel* content = Find(body, 4);
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->text,
            "<</Filter/FlateDecode/Length " + std::to_string(content->data.size()) + ">>");
  // The compressed bytes are inflated before the comparison, so this check is about the page's
  // drawing operators and not about the compressor's output.
  EXPECT_EQ(Inflate(content->data).value(), CoverContentText());
  const TopLevel* info = Find(body, 6);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->text, kInfo);

  // Records of the cross-reference section, by object number: {type, field 2, field 3}.
  struct Rec {
    int type;
    long long f2;
    int f3;
  };
  std::vector<Rec> recs;
  size_t startxref = 0;
  std::string id;

  if (c.form == Form::ObjectAndXRefStream) {
    // This is the order in the file, not numeric order. Objects 5, 3 and 2 are absent because they
    // sit inside object stream 7.
    EXPECT_EQ(Numbers(body), (std::vector<int>{1, 4, 7, 6, 8}));
    const TopLevel* stm = Find(body, 7);
    ASSERT_NE(stm, nullptr);
    EXPECT_EQ(stm->text, "<</Filter/FlateDecode/First 15/Length " +
                             std::to_string(stm->data.size()) + "/N 3/Type/ObjStm>>");
    const std::string decoded = Inflate(stm->data).value();
    // The header pairs an object number with its offset counted from First: 5 at 0, 3 at 223, 2 at
    // 223 + 72 = 295. The header is 15 bytes long, hence First 15.
    EXPECT_EQ(decoded, std::string("5 0 3 223 2 295") + kPage + kFont + kRoot);
    EXPECT_EQ(decoded.size(), 419u);

    const TopLevel* xs = Find(body, 8);
    ASSERT_NE(xs, nullptr);
    // The identifier is read from the file and put into the expected text, so this comparison
    // fixes only its place. Its value is checked against the digest further down.
    id = IdOf(xs->text);
    EXPECT_EQ(xs->text, "<</Filter/FlateDecode/ID[<" + id + "> <" + id +
                            ">]/Index[0 9]/Info 6 0 R/Length " + std::to_string(xs->data.size()) +
                            "/Root 1 0 R/Size 9/Type/XRef/W[1 2 2]>>");
    const std::string raw = Inflate(xs->data).value();
    // W[1 2 2] makes each record 5 bytes, and objects 0 to 8 need 9 records, the stream's own
    // included: 45 bytes.
    ASSERT_EQ(raw.size(), 45u);
    for (size_t i = 0; i < 9; ++i) {
      // Plain char may be signed, so without the cast a byte such as 0xFF would count as -1 and
      // spoil the big-endian sums below.
      auto b = [&](size_t k) { return static_cast<unsigned char>(raw[5 * i + k]); };
      recs.push_back({b(0), b(1) * 256LL + b(2), b(3) * 256 + b(4)});
    }
    startxref = xs->offset;
    // This form has no trailer keyword: the stream's dictionary already holds Root, Info and ID,
    // so startxref follows the last object directly.
    EXPECT_EQ(f.substr(body.end),
              "startxref" + eol + std::to_string(xs->offset) + eol + "%%EOF" + eol);
  } else if (c.form == Form::XRefStreamOnly) {
    // Without an object stream the page, font and page tree are top-level objects, and the
    // cross-reference stream takes number 7 instead of 8.
    EXPECT_EQ(Numbers(body), (std::vector<int>{1, 5, 4, 3, 2, 6, 7}));
    EXPECT_EQ(Find(body, 5)->text, kPage);
    EXPECT_EQ(Find(body, 3)->text, kFont);
    EXPECT_EQ(Find(body, 2)->text, kRoot);
    const TopLevel* xs = Find(body, 7);
    ASSERT_NE(xs, nullptr);
    id = IdOf(xs->text);
    EXPECT_EQ(xs->text, "<</Filter/FlateDecode/ID[<" + id + "> <" + id +
                            ">]/Index[0 8]/Info 6 0 R/Length " + std::to_string(xs->data.size()) +
                            "/Root 1 0 R/Size 8/Type/XRef/W[1 2 2]>>");
    const std::string raw = Inflate(xs->data).value();
    ASSERT_EQ(raw.size(), 40u);
    for (size_t i = 0; i < 8; ++i) {
      auto b = [&](size_t k) { return static_cast<unsigned char>(raw[5 * i + k]); };
      recs.push_back({b(0), b(1) * 256LL + b(2), b(3) * 256 + b(4)});
    }
    startxref = xs->offset;
    EXPECT_EQ(f.substr(body.end),
              "startxref" + eol + std::to_string(xs->offset) + eol + "%%EOF" + eol);
  } else {
    EXPECT_EQ(Numbers(body), (std::vector<int>{1, 5, 4, 3, 2, 6}));
    EXPECT_EQ(Find(body, 2)->text, kRoot);
    // A table entry is exactly 20 bytes, 18 of them text. A one-byte line end is therefore padded
    // with a space, which keeps the fixed steps of 20 valid.
    const std::string entryEnd = eol == "\r\n" ? "\r\n" : " " + eol;
    size_t p = body.end;
    const std::string head = "xref" + eol + "0 7" + eol;
    ASSERT_EQ(f.compare(p, head.size(), head), 0);
    p += head.size();
    // p stays where it is, so the loop below reads this free entry again and stores it as recs[0].
    EXPECT_EQ(f.substr(p, 20), "0000000000 65535 f" + entryEnd);
    for (size_t i = 0; i < 7; ++i, p += 20) {
      const std::string e = f.substr(p, 20);
      EXPECT_EQ(e.substr(18), entryEnd);
      // Columns 0 to 9 hold the offset, 11 to 15 the generation and 17 the letter n or f, mapped
      // to the types 1 and 0 that the stream forms use.
      recs.push_back(
          {e[17] == 'n' ? 1 : 0, std::stoll(e.substr(0, 10)), std::stoi(e.substr(11, 5))});
    }
    const size_t trailerEnd = f.find(eol + "startxref", p);
    ASSERT_NE(trailerEnd, std::string::npos);
    const std::string trailer = f.substr(p, trailerEnd - p);
    id = IdOf(trailer);
    EXPECT_EQ(trailer,
              "trailer" + eol + "<</ID[<" + id + "> <" + id + ">]/Info 6 0 R/Root 1 0 R/Size 7>>");
    // The table is no object of its own; it starts where the last object ends.
    startxref = body.end;
    EXPECT_EQ(f.substr(trailerEnd + eol.size()),
              "startxref" + eol + std::to_string(body.end) + eol + "%%EOF" + eol);
  }

  // The identifier digests the moment and the information dictionary's values.
  Document infoOnly = Document::skeleton();
  // A skeleton document with only the information dictionary set is enough to recompute the
  // identifier, so pages and fonts have no part in it.
  ASSERT_FALSE(SetInfo(infoOnly, FixedNow()));
  EXPECT_EQ(id, FileIdDigest(infoOnly, FixedNow()).value());
  ASSERT_FALSE(recs.empty());
  EXPECT_EQ(recs[0].type, 0);
  EXPECT_EQ(recs[0].f2, 0);
  EXPECT_EQ(recs[0].f3, 65535);
  for (size_t n = 1; n < recs.size(); ++n) {
    // Find gives null for a number that has no top-level object, which leads to the branch for
    // packed objects.
    const TopLevel* top = Find(body, static_cast<int>(n));
    if (top) {
      EXPECT_EQ(recs[n].type, 1) << n;
      EXPECT_EQ(recs[n].f2, static_cast<long long>(top->offset)) << n;
      EXPECT_EQ(recs[n].f3, 0) << n;
    } else {
      // Only the cover sheet's object stream holds objects that are not at the top level.
      ASSERT_EQ(c.form, Form::ObjectAndXRefStream) << n;
      EXPECT_EQ(recs[n].type, 2) << n;
      EXPECT_EQ(recs[n].f2, 7) << n;
      // Field 3 is the position within the stream, whose order is 5, 3, 2: object 5 has index 0,
      // object 3 index 1 and object 2 index 2.
      EXPECT_EQ(recs[n].f3, n == 5 ? 0 : n == 3 ? 1 : 2) << n;
    }
  }
  EXPECT_GT(startxref, 0u);
  EXPECT_QPDF_CLEAN(f, c.tag);

  // Goldens change only on purpose: UPDATE_GOLDEN=1 rewrites them, and the diff is reviewed.
  const std::string golden = std::string(WENDMARK_TEST_GOLDEN) + "/" + c.tag + ".pdf";
  if (const char* u = std::getenv("UPDATE_GOLDEN"); u && std::string(u) == "1") {
    // The temporary stream is closed at the end of this statement, so the read below sees the
    // complete new file. Binary mode keeps the line ends as composed.
    std::ofstream(golden, std::ios::binary) << f;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden " << golden;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(f, want.str()) << "differs from " << golden;
}

INSTANTIATE_TEST_SUITE_P(
    AllForms, CoverSheetForms,
    ::testing::Values(Case{Form::ObjectAndXRefStream, "\n", "coversheet-objstm-lf"},
                      Case{Form::ObjectAndXRefStream, "\r", "coversheet-objstm-cr"},
                      Case{Form::ObjectAndXRefStream, "\r\n", "coversheet-objstm-crlf"},
                      Case{Form::XRefStreamOnly, "\n", "coversheet-xrefstm-lf"},
                      Case{Form::XRefStreamOnly, "\r", "coversheet-xrefstm-cr"},
                      Case{Form::XRefStreamOnly, "\r\n", "coversheet-xrefstm-crlf"},
                      Case{Form::XRefTable, "\n", "coversheet-table-lf"},
                      Case{Form::XRefTable, "\r", "coversheet-table-cr"},
                      Case{Form::XRefTable, "\r\n", "coversheet-table-crlf"}),
    [](const auto& param) {
      // GoogleTest allows only letters, digits and underscores in test names, so the hyphens of
      // the file tags are replaced.
      std::string n = param.param.tag;
      for (char& ch : n) {
        if (ch == '-') {
          ch = '_';
        }
      }
      return n;
    });

} // namespace
} // namespace pagrino::pdf::testing
