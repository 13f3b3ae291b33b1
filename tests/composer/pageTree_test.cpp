/*
 * Checks the two steps that turn drawn pages into PDF objects. UpdatePageTree takes the drawn
 * pages and the document's font map and adds fonts, content streams and page dictionaries to a
 * skeleton document, whose page tree root is object 2 and whose first new object is 3.
 * ContentStreams compresses page texts handed over one by one and gives them back by page index.
 * The page tree tests read the objects back by number, so they also fix the order in which objects
 * are added.
 */
#include "composer/layout/contentStreams.h"
#include "composer/objects/pageTree.h"

#include "composer/layout/placeholders.h"
#include "composer/layout/textLayout.h"
#include "composer/pageFonts/standardFonts.h"
#include "pdf/flate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagrino {
namespace {

// IdForFontName is called for its effect: it enters the font in the page's map and in docFm.
// UpdatePageTree needs the same docFm afterwards, or it reports a missing global font.
DrawnPage drawnPage(FontMap& docFm, const std::vector<std::string>& fonts, std::string buf) {
  DrawnPage p;
  p.MediaBox = Rect(0, 0, 595, 842);
  p.CropBox = Rect(10, 10, 585, 832);
  for (const std::string& f : fonts) {
    (void)IdForFontName(f, "", p.Fm, docFm);
  }
  p.Buf = std::move(buf);
  return p;
}

const pdf::Dict& dictAt(const pdf::Document& doc, int nr) {
  const pdf::Object* o = doc.find(pdf::Ref{nr, 0});
  EXPECT_NE(o, nullptr) << nr;
  // Static, so that the reference returned after a failure stays valid. The ASSERT macros cannot
  // be used here, as they need a function returning void.
  static const pdf::Dict empty;
  if (!o || !o->is<pdf::Dict>()) {
    ADD_FAILURE() << "object " << nr << " is not a dictionary";
    return empty;
  }
  return *o->get<pdf::Dict>();
}

std::string inflatedStream(const pdf::Document& doc, int nr) {
  const pdf::Object* o = doc.find(pdf::Ref{nr, 0});
  if (!o || !o->is<pdf::Stream>()) {
    ADD_FAILURE() << "object " << nr << " is not a stream";
    return "";
  }
  const pdf::Stream& s = *o->get<pdf::Stream>();
  // The whole dictionary is compared, so an entry besides Filter fails as well.
  EXPECT_EQ(s.dict, (pdf::Dict{{"Filter", pdf::Name{"FlateDecode"}}}));
  Result<std::string> data = pdf::Inflate(s.data);
  EXPECT_TRUE(data.ok());
  return data.ok() ? *data : "";
}

TEST(PageTree, CoverSheetObjects) {
  // The cover sheet as the page loop draws it: four lines in Helvetica 14 anchored left.
  pdf::Document doc = pdf::Document::skeleton();
  FontMap docFm;
  DrawnPage page = drawnPage(docFm, {}, "");
  TextDescriptor td;
  // The text holds a backslash and an n, not a line feed; the writer splits it there into four
  // lines.
  td.Text = "NHS TRUST\\nTHE HOSPITAL \\nLEEDS \\nLS9 7TF";
  td.FontName = "Helvetica";
  td.FontKey = IdForFontName("Helvetica", "", page.Fm, docFm);
  td.FontSize = 14;
  td.Dy = 200;
  // The crop box less a margin of 60: 10 + 60 = 70, 585 - 60 = 525, 832 - 60 = 772.
  ASSERT_TRUE(WriteMultiLineAnchored(page.Buf, Rect(70, 70, 525, 772), Anchor::Left, td).ok());
  std::vector<DrawnPage> pages;
  pages.push_back(std::move(page));
  Error e = UpdatePageTree(doc, pages, docFm);
  ASSERT_FALSE(e) << e.message();

  // The size is one more than the highest object number: 3 is the font, 4 the content stream, 5
  // the page.
  ASSERT_EQ(doc.size(), 6);
  EXPECT_EQ(dictAt(doc, 3), CoreFontDict("Helvetica"));
  const std::string line = "BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg 0.00 ";
  EXPECT_EQ(inflatedStream(doc, 4),
            "q BT /F0 14.00 Tf ET 1.00000 0.00000 0.00000 1.00000 70.00000 588.44800 cm " + line +
                "52.55 Td 0 Tr (NHS TRUST) Tj ET " + line + "36.37 Td 0 Tr (THE HOSPITAL ) Tj ET " +
                line + "20.18 Td 0 Tr (LEEDS ) Tj ET " + line + "4.00 Td 0 Tr (LS9 7TF) Tj ET Q ");
  const pdf::Dict want{
      {"Type", pdf::Name{"Page"}},
      {"Parent", pdf::Ref{2, 0}},
      {"MediaBox", pdf::Array{0.0, 0.0, 595.0, 842.0}},
      {"CropBox", pdf::Array{10.0, 10.0, 585.0, 832.0}},
      {"Resources", pdf::Dict{{"Font", pdf::Dict{{"F0", pdf::Ref{3, 0}}}}}},
      {"Contents", pdf::Ref{4, 0}},
  };
  EXPECT_EQ(dictAt(doc, 5), want);
  const pdf::Dict& root = dictAt(doc, 2);
  EXPECT_EQ(*root.find("Count"), pdf::Object(1));
  EXPECT_EQ(*root.find("Kids"), pdf::Object(pdf::Array{pdf::Ref{5, 0}}));
  EXPECT_EQ(doc.pageCount, 1);
  // The font's object is remembered in the document's map, which lets later pages refer to it
  // instead of adding another.
  EXPECT_EQ(docFm["Helvetica"].Res.IndRef, (pdf::Ref{3, 0}));
}

TEST(PageTree, HiddenOnlyPageHasNoResources) {
  pdf::Document doc = pdf::Document::skeleton();
  FontMap docFm;
  std::vector<DrawnPage> pages;
  pages.emplace_back(drawnPage(docFm, {}, ""));
  ASSERT_FALSE(UpdatePageTree(doc, pages, docFm));
  ASSERT_EQ(doc.size(), 5); // content stream 3, page 4, no font
  const pdf::Object* content = doc.find(pdf::Ref{3, 0});
  ASSERT_TRUE(content && content->is<pdf::Stream>());
  // An empty page still gets a content stream, holding the compressed form of no text.
  EXPECT_EQ(content->get<pdf::Stream>()->data, *pdf::Deflate(""));
  EXPECT_EQ(inflatedStream(doc, 3), "");
  const pdf::Dict& page = dictAt(doc, 4);
  EXPECT_EQ(page.find("Resources"), nullptr);
  EXPECT_EQ(*page.find("Contents"), pdf::Object(pdf::Ref{3, 0}));
}

TEST(PageTree, SharedFontsAndNumbering) {
  pdf::Document doc = pdf::Document::skeleton();
  FontMap docFm;
  std::vector<DrawnPage> pages;
  pages.emplace_back(drawnPage(docFm, {"Helvetica"}, "page one "));
  // Times-Roman comes first here, so it is F0 and Helvetica F1, though Helvetica is F0 on the
  // other pages. Resource names belong to a page; the font object, 3 for Helvetica, is shared.
  pages.emplace_back(drawnPage(docFm, {"Times-Roman", "Helvetica"}, "page two "));
  pages.emplace_back(drawnPage(docFm, {"Helvetica"}, "page three "));
  ASSERT_FALSE(UpdatePageTree(doc, pages, docFm));

  // 3 Helvetica, 4 and 5 page one; 6 Times-Roman, 7 and 8 page two; 9 and 10 page three.
  ASSERT_EQ(doc.size(), 11);
  EXPECT_EQ(dictAt(doc, 3), CoreFontDict("Helvetica"));
  EXPECT_EQ(inflatedStream(doc, 4), "page one ");
  EXPECT_EQ(*dictAt(doc, 5).find("Contents"), pdf::Object(pdf::Ref{4, 0}));
  EXPECT_EQ(dictAt(doc, 6), CoreFontDict("Times-Roman"));
  EXPECT_EQ(inflatedStream(doc, 7), "page two ");
  EXPECT_EQ(
      *dictAt(doc, 8).find("Resources"),
      pdf::Object(pdf::Dict{{"Font", pdf::Dict{{"F0", pdf::Ref{6, 0}}, {"F1", pdf::Ref{3, 0}}}}}));
  EXPECT_EQ(inflatedStream(doc, 9), "page three ");
  EXPECT_EQ(*dictAt(doc, 10).find("Resources"),
            pdf::Object(pdf::Dict{{"Font", pdf::Dict{{"F0", pdf::Ref{3, 0}}}}}));
  const pdf::Dict& root = dictAt(doc, 2);
  EXPECT_EQ(*root.find("Count"), pdf::Object(3));
  EXPECT_EQ(*root.find("Kids"),
            pdf::Object(pdf::Array{pdf::Ref{5, 0}, pdf::Ref{8, 0}, pdf::Ref{10, 0}}));
  EXPECT_EQ(doc.pageCount, 3);
}

TEST(PageTree, Failures) {
  {
    pdf::Document doc = pdf::Document::skeleton();
    FontMap docFm, other;
    std::vector<DrawnPage> pages;
    // The font goes into another map than the one given to UpdatePageTree.
    pages.emplace_back(drawnPage(other, {"Courier"}, "x "));
    Error e = UpdatePageTree(doc, pages, docFm);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.message(), "pagrino: missing global font: Courier");
    // A failed update leaves the page count in the tree root at 0.
    EXPECT_EQ(dictAt(doc, 2).find("Count")->get<int64_t>()[0], 0);
  }
  {
    pdf::Document doc = pdf::Document::skeleton();
    FontMap docFm;
    std::vector<DrawnPage> pages;
    pages.emplace_back(drawnPage(docFm, {"Courier"}, "x "));
    // Page and document now name different objects for one font, 7 and 2, which must be refused.
    docFm["Courier"].Res.IndRef = pdf::Ref{2, 0};
    pages[0].Fm["Courier"].Res.IndRef = pdf::Ref{7, 0};
    Error e = UpdatePageTree(doc, pages, docFm);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.message(), "pagrino: multiple objstreams for font: Courier detected: ");
  }
  {
    pdf::Document doc = pdf::Document::skeleton();
    FontMap docFm;
    std::vector<DrawnPage> pages;
    pages.emplace_back(drawnPage(docFm, {"Roboto-Regular"}, "x "));
    Error e = UpdatePageTree(doc, pages, docFm);
    ASSERT_TRUE(e);
    EXPECT_EQ(e.message(), "pagrino: user font Roboto-Regular cannot be drawn: it was not "
                           "opened for the document");
  }
}

// Pages handed over one by one and taken back in order, each taken a few pages after it was
// drawn (as the page loop and then the page objects do), or some never taken at all (a
// drawing that failed half-way): each taken stream is the Flate form of the page's text, and
// the second thread, where there is one, ends with the streams.
TEST(ContentStreams, HandedOverTakenInOrder) {
  struct Case {
    size_t count;     // pages announced
    size_t drawn;     // pages handed over
    size_t taken;     // pages taken back
    size_t takeAfter; // pages drawn before the first is taken
  };
  const Case cases[] = {
      {1, 1, 1, 0},       {15, 15, 15, 3},     {16, 16, 16, 0},  {17, 17, 17, 16},
      {200, 200, 200, 5}, {300, 300, 120, 40}, {300, 130, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", drawn " << c.drawn);
    std::vector<std::string> texts;
    for (size_t i = 0; i < c.drawn; ++i) {
      std::string t;
      // One to seven copies of a line with the page number, so neighbouring pages differ in text
      // and length and a mix-up shows.
      for (size_t k = 0; k <= i % 7; ++k) {
        t += "BT /F0 14.00 Tf (page " + std::to_string(i + 1) + ") Tj ET ";
      }
      texts.push_back(t);
    }
    ContentStreams streams(c.count);
    size_t next = 0;
    auto takeNext = [&] {
      Result<std::string> z = streams.take(next);
      ASSERT_TRUE(z.ok()) << z.error().message();
      // Compared with the compressed bytes themselves, so a stream that merely inflates to the
      // same text is not enough.
      EXPECT_EQ(*z, *pdf::Deflate(texts[next])) << "page " << next + 1;
      ++next;
    };
    for (size_t i = 0; i < c.drawn; ++i) {
      streams.drawn(texts[i]);
      // Taking lags behind drawing: with 15 pages and takeAfter 3, page index 0 is taken once
      // index 3 is drawn, 12 are taken in this loop and the last 3 in the next.
      if (i >= c.takeAfter && next < c.taken) {
        takeNext();
      }
    }
    while (next < c.taken) {
      takeNext();
    }
    // Counts the pages handed over, not those announced: 130 in the last case, not 300.
    EXPECT_EQ(streams.count(), c.drawn);
  }
}

TEST(ContentStreams, PageNeverDrawn) {
  ContentStreams streams(20);
  streams.drawn("q Q ");
  ASSERT_TRUE(streams.take(0).ok());
  // Taking an undrawn page must return an error, not wait for the page. The index starts at 0, the
  // message counts from 1.
  Result<std::string> z = streams.take(1);
  ASSERT_FALSE(z.ok());
  EXPECT_EQ(z.error().message(), "pagrino: the content stream of page 2 was never drawn");
}

} // namespace
} // namespace pagrino
