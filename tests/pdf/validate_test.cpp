// Validation: a sound document passes, each broken shape is caught with its message.
#include "support/pdfTestSupport.h"

#include <cmath>
#include <functional>

namespace pagrino::pdf::testing {
namespace {

// The reference points into the document, so an edit through it changes what Validate sees.
// Neither step is checked: the number must name an object of generation 0 that holds a dictionary,
// which rules out the content stream, object 4.
Dict& DictOf(Document& doc, int number) { return *doc.find(Ref{number, 0})->get<Dict>(); }

TEST(Validate, SampleDocumentPassesBothModes) {
  const Document doc = SampleDocument();
  EXPECT_FALSE(Validate(doc, Validation::Strict));
  EXPECT_FALSE(Validate(doc, Validation::Relaxed));
}

TEST(Validate, InheritedMediaBoxAndResourcesAreAccepted) {
  Document doc = SampleDocument();
  Dict& page = DictOf(doc, 5);
  Dict& root = DictOf(doc, 2);
  // Copied up before the page's own entry is erased, or there would be nothing left to copy.
  // MediaBox needs no such step: the sample's root already has one for the page to inherit.
  root.set("Resources", page.find("Resources") ? *page.find("Resources") : Object());
  page.erase("MediaBox");
  page.erase("Resources");
  EXPECT_FALSE(Validate(doc, Validation::Strict));
}

TEST(Validate, MissingResourcesOnlyFailsStrictMode) {
  Document doc = SampleDocument();
  // The sample has no Resources on the root either, so the page is left with none to inherit.
  // Messages name a page by its position, counted from 1, and by its object.
  DictOf(doc, 5).erase("Resources");
  EXPECT_FALSE(Validate(doc, Validation::Relaxed));
  EXPECT_EQ(Validate(doc, Validation::Strict).message(),
            "pagrino: validate: page 1 (5 0 R): no Resources");
}

TEST(Validate, NestedPageTreeCountsLeavesAndChecksParents) {
  // root 2 -> [node 7 -> [page 5, page 6]]
  Document doc = SampleDocument();
  // The page's content stream takes number 6, the page 7 and the node below 8, the numbers the
  // last message shows.
  Ref page2 = AppendPage(doc, Ref{3, 0}, "q Q ");
  Ref node = doc.add(Dict{{"Type", Name{"Pages"}},
                          {"Parent", doc.pageTreeRoot()},
                          {"Count", 2},
                          {"Kids", Array{Ref{5, 0}, page2}}});
  DictOf(doc, 5).set("Parent", node);
  DictOf(doc, page2.number).set("Parent", node);
  // The root now has a single kid, yet its Count is 2, since Count is the number of pages at the
  // leaves and not of direct kids.
  DictOf(doc, 2).set("Kids", Array{node});
  DictOf(doc, 2).set("Count", 2);
  EXPECT_FALSE(Validate(doc, Validation::Strict));

  DictOf(doc, 2).set("Count", 3);
  EXPECT_EQ(Validate(doc, Validation::Strict).message(),
            "pagrino: validate: page tree: Count 3 but 2 pages in Kids of 2 0 R");
  // Count is put right first, so that the wrong Parent is the only fault left. Parent must be the
  // node whose Kids list the page, here 8; the root, one level further up, will not do.
  DictOf(doc, 2).set("Count", 2);
  DictOf(doc, page2.number).set("Parent", doc.pageTreeRoot());
  EXPECT_EQ(Validate(doc, Validation::Relaxed).message(),
            "pagrino: validate: page tree: Parent of 7 0 R is not 8 0 R");
}

TEST(Validate, BrokenShapesAreCaughtWithWhatAndWhere) {
  // The sample's objects are 1 catalog, 2 page tree root, 3 font, 4 content stream and 5 page.
  // Numbers such as 9 and 40 therefore resolve to nothing, and the next object added becomes 6.
  struct Row {
    const char* what;
    std::function<void(Document&)> breakIt;
    std::string message;
  } rows[] = {
      {"catalog type", [](Document& d) { DictOf(d, 1).set("Type", Name{"Katalog"}); },
       "catalog: Type is not Catalog"},
      {"catalog pages", [](Document& d) { DictOf(d, 1).set("Pages", Dict{}); },
       "catalog: Pages is not a reference"},
      {"pages not a node",
       [](Document& d) {
         DictOf(d, 1).set("Pages", Ref{3, 0});
       },
       "catalog: Pages 3 0 R is not a pages node"},
      {"count", [](Document& d) { DictOf(d, 2).set("Count", 2); },
       "page tree: Count 2 but 1 page in Kids of 2 0 R"},
      {"count type", [](Document& d) { DictOf(d, 2).set("Count", 1.0); },
       "page tree: Count of 2 0 R is not an integer"},
      {"kids",
       [](Document& d) {
         DictOf(d, 2).set("Kids", Ref{5, 0});
       },
       "page tree: Kids of 2 0 R is not an array"},
      {"kid direct", [](Document& d) { DictOf(d, 2).set("Kids", Array{Dict{}}); },
       "page tree: Kids of 2 0 R: element 0 is not a reference"},
      {"kid twice",
       [](Document& d) {
         // Count is still 1 while Kids now has two entries; the repeat is what gets reported.
         DictOf(d, 2).set("Kids", Array{Ref{5, 0}, Ref{5, 0}});
       },
       "page tree: 5 0 R appears more than once"},
      {"kid cycle",
       [](Document& d) {
         // The root has to count as visited before its kids are walked, so that a loop ends as a
         // repeat instead of going round forever.
         DictOf(d, 2).set("Kids", Array{Ref{2, 0}});
       },
       "page tree: 2 0 R appears more than once"},
      {"kid type", [](Document& d) { DictOf(d, 5).set("Type", Name{"Annot"}); },
       "page tree: kid 5 0 R is neither a page nor a pages node"},
      {"kid stream",
       [](Document& d) {
         DictOf(d, 2).set("Kids", Array{Ref{4, 0}});
       },
       "page tree: kid 4 0 R is not a dictionary"},
      {"parent",
       [](Document& d) {
         DictOf(d, 5).set("Parent", Ref{1, 0});
       },
       "page tree: Parent of 5 0 R is not 2 0 R"},
      {"no parent", [](Document& d) { DictOf(d, 5).erase("Parent"); },
       "page tree: Parent of 5 0 R is not 2 0 R"},
      {"dangling kid",
       [](Document& d) {
         // Caught by the check of references, which reports the holding object and the path to the
         // value, and not by the page tree walk. Array positions in the path count from 0.
         DictOf(d, 2).set("Kids", Array{Ref{40, 0}});
       },
       "object 2: reference 40 0 R at /Kids/0 does not resolve"},
      {"dangling font",
       [](Document& d) {
         DictOf(d, 5).set("Resources", Dict{{"Font", Dict{{"F0", Ref{9, 0}}}}});
       },
       "object 5: reference 9 0 R at /Resources/Font/F0 does not resolve"},
      {"generation",
       [](Document& d) {
         // Object 4 exists, but with generation 0; both numbers of a reference have to match.
         DictOf(d, 5).set("Contents", Ref{4, 1});
       },
       "object 5: reference 4 1 R at /Contents does not resolve"},
      {"nested stream", [](Document& d) { DictOf(d, 3).set("X", Array{Stream{}}); },
       "object 3: stream held directly at /X/0"},
      {"nan",
       [](Document& d) {
         DictOf(d, 5).set("CropBox", Array{0.0, 0.0, 1.0, std::nan("")});
       },
       "object 5: number out of range at /CropBox/3"},
      {"no media box",
       [](Document& d) {
         // Both boxes have to go, since a page without its own takes the root's.
         DictOf(d, 5).erase("MediaBox");
         DictOf(d, 2).erase("MediaBox");
       },
       "page 1 (5 0 R): no MediaBox"},
      {"media box short",
       [](Document& d) {
         DictOf(d, 5).set("MediaBox", Array{0, 0, 595});
       },
       "page 1 (5 0 R): MediaBox is not an array of 4 numbers"},
      {"media box names",
       [](Document& d) {
         DictOf(d, 5).set("MediaBox", Array{0, 0, 595, Name{"x"}});
       },
       "page 1 (5 0 R): MediaBox is not an array of 4 numbers"},
      {"node media box", [](Document& d) { DictOf(d, 2).set("MediaBox", 5); },
       "page tree: 2 0 R: MediaBox is not an array of 4 numbers"},
      {"contents dict",
       [](Document& d) {
         DictOf(d, 5).set("Contents", Ref{3, 0});
       },
       "page 1 (5 0 R): Contents is neither a stream reference nor an array of them"},
      {"contents array",
       [](Document& d) {
         DictOf(d, 5).set("Contents", Array{Ref{4, 0}, Ref{3, 0}});
       },
       "page 1 (5 0 R): Contents is neither a stream reference nor an array of them"},
      {"resources", [](Document& d) { DictOf(d, 5).set("Resources", Array{}); },
       "page 1 (5 0 R): Resources is not a dictionary"},
      {"font map",
       [](Document& d) {
         DictOf(d, 5).set("Resources", Dict{{"Font", 1}});
       },
       "page 1 (5 0 R): Resources Font is not a dictionary"},
      {"font type", [](Document& d) { DictOf(d, 3).erase("Type"); },
       "page 1 (5 0 R): font F0: Type is not Font"},
      {"font subtype", [](Document& d) { DictOf(d, 3).erase("Subtype"); },
       "page 1 (5 0 R): font F0: no Subtype"},
      {"font base", [](Document& d) { DictOf(d, 3).erase("BaseFont"); },
       "page 1 (5 0 R): font F0: no BaseFont"},
      {"font not dict",
       [](Document& d) {
         DictOf(d, 5).set("Resources", Dict{{"Font", Dict{{"F0", 7}}}});
       },
       "page 1 (5 0 R): font F0 is not a dictionary"},
      {"length",
       [](Document& d) {
         // Reached through the stream, since DictOf handles only plain dictionaries. The true size
         // in the message comes from compressing the same text again, so the row does not depend
         // on how small the compressor makes it.
         d.find(Ref{4, 0})->get<Stream>()->dict.set("Length", 3);
       },
       "object 4: stream Length 3 but " + std::to_string(Deflate(CoverContentText())->size()) +
           " bytes of data"},
      {"length type",
       [](Document& d) {
         d.find(Ref{4, 0})->get<Stream>()->dict.set("Length", Name{"L"});
       },
       "object 4: stream Length is not an integer"},
      {"info", [](Document& d) { d.setInfo(d.add(Object(1))); },
       "information dictionary 6 0 R is not a dictionary"},
  };
  for (const auto& r : rows) {
    // A new sample for each row, or the faults would pile up. Both modes must give the same
    // message, so a rule that only Strict applies, such as the one on missing Resources, needs a
    // test of its own.
    Document doc = SampleDocument();
    r.breakIt(doc);
    for (Validation mode : {Validation::Strict, Validation::Relaxed}) {
      EXPECT_EQ(Validate(doc, mode).message(), "pagrino: validate: " + r.message) << r.what;
    }
  }
}

TEST(Validate, Type3FontNeedsNoBaseFont) {
  Document doc = SampleDocument();
  Dict& font = DictOf(doc, 3);
  font.set("Subtype", Name{"Type3"});
  font.erase("BaseFont");
  EXPECT_FALSE(Validate(doc, Validation::Strict));
}

TEST(Validate, StreamLengthThatAgreesIsAccepted) {
  Document doc = SampleDocument();
  const auto size = static_cast<int64_t>(doc.find(Ref{4, 0})->get<Stream>()->data.size());
  // Length becomes a reference to an integer object, so the check has to follow it before
  // comparing with the size of the data.
  const Ref len = doc.add(size);
  doc.find(Ref{4, 0})->get<Stream>()->dict.set("Length", len);
  EXPECT_FALSE(Validate(doc, Validation::Strict));
}

} // namespace
} // namespace pagrino::pdf::testing
