// The writer: traversal order, unreachable objects, object
// stream capacity, sink failures, dates and identifiers, large documents.
#include "pdf/info.h"
#include "support/pdfParse.h"
#include "support/pdfStructure.h"
#include "support/pdfTestSupport.h"

namespace pagrino::pdf::testing {
namespace {

Dict& DictOf(Document& doc, Ref r) { return *doc.find(r)->get<Dict>(); }

// The decoded records of the file's cross-reference stream (the last object of the body).
struct XRefStreamView {
  std::string dict;
  std::string records;
};
XRefStreamView LastXRefStream(const ParsedFile& body) {
  const TopLevel& x = body.objects.back();
  EXPECT_NE(x.text.find("/Type/XRef"), std::string::npos) << x.text;
  return {x.text, Inflate(x.data).value()};
}

TEST(Write, TwoRunsASecondApartDifferInDatesAndIdentifier) {
  Document a = SampleDocument();
  Document b = SampleDocument();
  platform::LocalTime later = FixedNow();
  later.second += 1;
  const std::string fa = WriteToString(a);
  const std::string fb = WriteToString(b, {}, later);
  EXPECT_NE(fa.find("(D:20260314150926+01'00')"), std::string::npos);
  EXPECT_NE(fb.find("(D:20260314150927+01'00')"), std::string::npos);
  EXPECT_NE(a.id->first, b.id->first);
  EXPECT_EQ(a.id->first, a.id->second);
  // The fraction of a second enters the identifier as well.
  platform::LocalTime frac = FixedNow();
  frac.nanosecond += 1;
  EXPECT_NE(FileIdDigest(a, frac).value(), FileIdDigest(a, FixedNow()).value());
}

TEST(Write, ExistingInformationAndIdentifierAreUpdatedNotReplaced) {
  Document doc = SampleDocument();
  const Ref info =
      doc.add(Dict{{"Title", LiteralString{"Cover"}}, {"Producer", LiteralString{"x"}}});
  doc.setInfo(info);
  doc.id.emplace("00112233445566778899aabbccddeeff", "00112233445566778899aabbccddeeff");
  const std::string f = WriteToString(doc);
  EXPECT_EQ(doc.info(), info);
  EXPECT_EQ(doc.id->first, "00112233445566778899aabbccddeeff");
  EXPECT_NE(doc.id->second, doc.id->first);
  EXPECT_NE(f.find("<</CreationDate(D:20260314150926+01'00')/ModDate(D:20260314150926+01'00')"
                   "/Producer(pagrino v0.9.0 dev)/Title(Cover)>>"),
            std::string::npos);
  EXPECT_NE(f.find("/ID[<00112233445566778899aabbccddeeff> <" + doc.id->second + ">]"),
            std::string::npos);
  EXPECT_QPDF_CLEAN(f, "existing-info");
}

TEST(Write, Version20HasItsHeaderAndNoInformationDictionary) {
  Document doc = SampleDocument();
  doc.version = "2.0";
  const std::string f = WriteToString(doc);
  EXPECT_EQ(f.substr(0, 9), "%PDF-2.0\n");
  EXPECT_FALSE(doc.info());
  EXPECT_EQ(f.find("/Info"), std::string::npos);
  EXPECT_EQ(f.find("Producer"), std::string::npos);
  EXPECT_QPDF_CLEAN(f, "v20");
}

TEST(Write, UnreachableObjectsAreLeftOutAndIndexHasOnePairPerRun) {
  Document doc = SampleDocument();
  (void)doc.add(Dict{{"Orphan", true}}); // 6: nothing refers to it
  const std::string f = WriteToString(doc);
  const ParsedFile body = ParseBody(f, 15, "\n");
  ASSERT_EQ(body.error, "");
  // info 7, object stream 8, cross-reference stream 9.
  EXPECT_EQ(Numbers(body), (std::vector<int>{1, 4, 8, 7, 9}));
  const XRefStreamView x = LastXRefStream(body);
  EXPECT_NE(x.dict.find("/Index[0 6 7 3]"), std::string::npos) << x.dict;
  EXPECT_NE(x.dict.find("/Size 10"), std::string::npos) << x.dict;
  EXPECT_EQ(x.records.size(), 9u * 5);
  EXPECT_EQ(f.find("Orphan"), std::string::npos);
  EXPECT_QPDF_CLEAN(f, "orphan");

  Document table = SampleDocument();
  (void)table.add(Dict{{"Orphan", true}});
  const std::string ft = WriteToString(table, TableForm());
  EXPECT_NE(ft.find("xref\n0 6\n"), std::string::npos);
  EXPECT_NE(ft.find(" n \n7 1\n"), std::string::npos);
  EXPECT_NE(ft.find("/Size 8>>"), std::string::npos);
  EXPECT_QPDF_CLEAN(ft, "orphan-table");
}

TEST(Write, PageTreeKidsBeforeNodesAndEveryReferencedObject) {
  // root 2 -> [node 6 -> [page 5], empty node 7, page 9]; page 9 has an annotation and an
  // entry outside the fixed list; the catalog has outlines and an entry of its own.
  Document doc = SampleDocument();
  const Ref root = doc.pageTreeRoot();
  const Ref node = doc.add(
      Dict{{"Type", Name{"Pages"}}, {"Parent", root}, {"Count", 1}, {"Kids", Array{Ref{5, 0}}}});
  const Ref empty =
      doc.add(Dict{{"Type", Name{"Pages"}}, {"Parent", root}, {"Count", 0}, {"Kids", Array{}}});
  DictOf(doc, Ref{5, 0}).set("Parent", node);
  DictOf(doc, root).set("Kids", Array{node, empty});
  DictOf(doc, root).set("Count", 1);
  const Ref page2 = AppendPage(doc, Ref{3, 0}, "q Q "); // content 8, page 9
  DictOf(doc, root).set("Count", 2);
  const Ref annot = doc.add(Dict{{"Type", Name{"Annot"}}, {"P", page2}}); // 10
  const Ref extra = doc.add(Dict{{"Note", LiteralString{"x"}}});          // 11
  DictOf(doc, page2).set("Annots", Array{annot});
  DictOf(doc, page2).set("ZExtra", extra);
  const Ref outlines = doc.add(Dict{{"Type", Name{"Outlines"}}, {"Count", 0}}); // 12
  const Ref own = doc.add(Dict{{"Mine", 1}});                                   // 13
  DictOf(doc, doc.catalog()).set("Outlines", outlines);
  DictOf(doc, doc.catalog()).set("AMine", own);
  ASSERT_FALSE(Validate(doc, Validation::Strict));

  const std::string f = WriteToString(doc, TableForm());
  const ParsedFile body = ParseBody(f, 15, "\n");
  ASSERT_EQ(body.error, "");
  // Kids first, then the node; Contents, Resources (font), Annots, then the extra entry;
  // the catalog's entries in their fixed order, then the others; the information last.
  EXPECT_EQ(Numbers(body), (std::vector<int>{1, 5, 4, 3, 6, 7, 9, 8, 10, 11, 2, 12, 13, 14}));
  EXPECT_QPDF_CLEAN(f, "tree");
}

TEST(Write, EmptyPageTreeIsStillWritten) {
  // The catalog refers to the root whatever its Count: leaving it out would leave the
  // catalog's Pages pointing at nothing.
  Document doc = Document::skeleton();
  const std::string f = WriteToString(doc);
  const ParsedFile body = ParseBody(f, 15, "\n");
  ASSERT_EQ(body.error, "");
  EXPECT_EQ(Numbers(body), (std::vector<int>{1, 4, 3, 5})); // 2 in object stream 4
  EXPECT_QPDF_CLEAN(f, "empty");
}

TEST(Write, StructureTreeGetsAnObjectStreamOfItsOwn) {
  Document doc = SampleDocument();
  const Ref elem = doc.add(Dict{{"Type", Name{"StructElem"}}, {"S", Name{"P"}}}); // 6
  const Ref tree = doc.add(Dict{{"Type", Name{"StructTreeRoot"}}, {"K", elem}});  // 7
  DictOf(doc, doc.catalog()).set("StructTreeRoot", tree);
  const std::string f = WriteToString(doc);
  const ParsedFile body = ParseBody(f, 15, "\n");
  ASSERT_EQ(body.error, "");
  // info 8; object stream 9 (page tree), 10 (structure tree); cross-reference stream 11.
  EXPECT_EQ(Numbers(body), (std::vector<int>{1, 4, 9, 10, 8, 11}));
  const TopLevel* second = Find(body, 10);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->text.find("/N 2/Type/ObjStm"), std::string::npos);
  const std::string treeForm = "<</K 6 0 R/Type/StructTreeRoot>>";
  EXPECT_EQ(Inflate(second->data).value(),
            "7 0 6 " + std::to_string(treeForm.size()) + treeForm + "<</S/P/Type/StructElem>>");
  EXPECT_QPDF_CLEAN(f, "struct");
}

TEST(Write, ObjectStreamsHoldAtMostHundredObjects) {
  Document doc = SampleDocument(150); // 151 pages-tree objects and the font
  const std::string f = WriteToString(doc);
  const ParsedFile body = ParseBody(f, 15, "\n");
  ASSERT_EQ(body.error, "");
  std::vector<long long> counts;
  size_t firstStream = 0;
  for (size_t i = 0; i < body.objects.size(); ++i) {
    if (body.objects[i].text.find("/Type/ObjStm") != std::string::npos) {
      counts.push_back(*IntAfter(body.objects[i].text, "/N "));
      if (firstStream == 0) {
        firstStream = i;
      }
    }
  }
  EXPECT_EQ(counts, (std::vector<long long>{100, 52}));
  // The full one is written as soon as it is full, among the page contents.
  EXPECT_LT(firstStream, body.objects.size() - 10);
  EXPECT_FALSE(Validate(doc, Validation::Strict));
  EXPECT_QPDF_CLEAN(f, "hundred");
}

TEST(Write, SinkFailureEndsTheWriteWithItsError) {
  for (size_t limit : {size_t{0}, size_t{100}}) {
    Document doc = SampleDocument(3000);
    FailingSink sink(limit);
    const Error e = Write(doc, sink, {}, FixedNow());
    EXPECT_EQ(e.message(), "write out.pdf: No space left on device");
    EXPECT_EQ(sink.failures, 1) << "kept writing after a failure";
  }
}

TEST(Write, UnwritableDocumentsAreRefused) {
  Document badEol = SampleDocument();
  WriteOptions doubleLineFeed;
  doubleLineFeed.eol = "\n\n";
  StringSink sink;
  EXPECT_EQ(Write(badEol, sink, doubleLineFeed, FixedNow()).message(),
            "pagrino: write: invalid eol");

  Document nested = SampleDocument();
  DictOf(nested, Ref{5, 0}).set("Thumb", Stream{});
  EXPECT_EQ(Write(nested, sink, {}, FixedNow()).message(),
            "pagrino: write: object 5 holds a value with no written form");

  Document noCatalog = SampleDocument();
  *noCatalog.find(noCatalog.catalog()) = Object(Null{});
  EXPECT_EQ(Write(noCatalog, sink, {}, FixedNow()).message(),
            "pagrino: write: catalog 1 0 R is not a dictionary");
}

TEST(Write, StreamLengthComesFromTheData) {
  Document doc = SampleDocument();
  doc.find(Ref{4, 0})->get<Stream>()->dict.set("Length", 5);
  const std::string f = WriteToString(doc);
  const size_t n = doc.find(Ref{4, 0})->get<Stream>()->data.size();
  EXPECT_NE(f.find("<</Filter/FlateDecode/Length " + std::to_string(n) + ">>"), std::string::npos);
  EXPECT_QPDF_CLEAN(f, "length");
}

// How long this takes is measured in bench/, not here. The object streams of a document this
// large are compressed on a second thread, each put in place once done: every offset in the
// cross-reference stream must still point at its object.
TEST(Write, TenThousandPagesInLargePieces) {
  Document doc = SampleDocument(10000);
  StringSink sink;
  const Error e = Write(doc, sink, {}, FixedNow());
  ASSERT_FALSE(e) << e.message();
  EXPECT_LE(sink.writes, static_cast<int>(sink.text.size() / 32768) + 2);

  const ParsedFile body = ParseBody(sink.text, 15, "\n");
  ASSERT_EQ(body.error, "");
  const XRefStreamView x = LastXRefStream(body);
  // Offsets past 65535 need a three-byte field.
  EXPECT_NE(x.dict.find("/W[1 3 2]"), std::string::npos) << x.dict;
  EXPECT_NE(x.dict.find("/Index[0 20107]"), std::string::npos) << x.dict;
  EXPECT_EQ(x.records.size(), 20107u * 6);
  EXPECT_EQ(CheckStructure(sink.text, "\n"), "");
  EXPECT_FALSE(Validate(doc, Validation::Strict));
  EXPECT_QPDF_CLEAN(sink.text, "10000");
}

} // namespace
} // namespace pagrino::pdf::testing
