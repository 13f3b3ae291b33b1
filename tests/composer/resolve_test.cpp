#include "describe.h"
#include "support/platform.h"
#include "support/streams.h"

#include "composer/draw/renderPages.h"
#include "composer/reader/fromJSON.h"
#include "composer/resolve/resolvedPage.h"
#include "fonts/catalogue.h"
#include "pdf/flate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

namespace pagrino {
namespace {

using testing::CoverSheet;
using testing::Desc;
using testing::Parse;

using testing::Draw;
using testing::Drawn;

// The content stream of page i, or the message of the failure.
std::string Stream(const std::string& json, size_t i = 0, const FontCatalogue* fonts = nullptr) {
  Drawn d = Draw(json, fonts);
  if (!d.pages.ok()) {
    return d.pages.error().message();
  }
  if (i >= d.pages->pages.size()) {
    return "<no page>";
  }
  return d.pages->pages[i].Buf;
}

// The operand text of the first "Tf" operator ("/F0 14.00").
std::string FontOp(const std::string& buf) {
  const size_t bt = buf.find("BT /");
  const size_t tf = buf.find(" Tf ");
  if (bt == std::string::npos || tf == std::string::npos) {
    return buf;
  }
  return buf.substr(bt + 3, tf - bt - 3);
}

// The anchor point's matrix translation of the first block ("70.00000 613.00000").
std::string Origin(const std::string& buf) {
  const std::string id = "1.00000 0.00000 0.00000 1.00000 ";
  const size_t at = buf.find(id);
  if (at == std::string::npos) {
    return buf;
  }
  const size_t end = buf.find(" cm ", at);
  return buf.substr(at + id.size(), end - at - id.size());
}

TEST(Drawing, CoverSheetPageIsExactlyTheTextBlock) {
  EXPECT_EQ(Stream(CoverSheet("A")),
            "q BT /F0 14.00 Tf ET 1.00000 0.00000 0.00000 1.00000 70.00000 613.00000 cm "
            "BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg 0.00 4.00 Td 0 Tr (A) Tj ET Q ");
  Drawn d = Draw(CoverSheet("A\\nB"));
  ASSERT_TRUE(d.pages.ok()) << d.pages.error().message();
  ASSERT_EQ(d.pages->pages.size(), 1u);
  const DrawnPage& p = d.pages->pages[0];
  EXPECT_EQ(p.MediaBox, Rect(0, 0, 595, 842));
  EXPECT_EQ(p.CropBox, Rect(10, 10, 585, 832));
  EXPECT_EQ(p.Fm.size(), 1u);
  EXPECT_EQ(p.Fm.count("Helvetica"), 1u);
  EXPECT_EQ(d.pages->fm.count("Helvetica"), 1u);
  // Two lines: first baseline 625, so the block starts at 625 - 16.184 - 4.
  EXPECT_EQ(Origin(p.Buf), "70.00000 604.81600");
}

TEST(Drawing, FontLookupAndInheritance) {
  const struct {
    std::string json;
    std::string want; // the Tf operands, or the failure
  } cases[] = {
      {Desc(), "/F0 14.00"},
      // The text box's own size and colour stay.
      {Desc("", R"("font": {"name": "$label", "size": 20})"), "/F0 20.00"},
      // A page font of the same name hides the document's and completes itself from it.
      {Desc("", "", "", R"("fonts": {"label": {"size": 20}})"), "/F0 20.00"},
      {Desc("", "", R"("fonts": {"label": {"size": 22}})", R"("fonts": {"label": {"size": 20}})"),
       "/F0 22.00"},
      {Desc("", R"("font": {"name": "$own"})",
            R"("fonts": {"own": {"name": "Courier", "size": 9}})"),
       "/F0 9.00"},
      {Desc("", R"("font": {"name": "$pg"})", "",
            R"("fonts": {"pg": {"name": "Courier", "size": 8}})"),
       "/F0 8.00"},
      // A document font named "$label" takes everything it lacks from "label".
      {Desc(R"("fonts": {"label": {"name": "Helvetica", "size": 14},
                         "big": {"name": "$label", "size": 30}})",
            R"("font": {"name": "$big"})"),
       "/F0 30.00"},
      // Font names are compared exactly.
      {Desc("", R"("font": {"name": "$Label"})"), "pagrino: unknown font name Label"},
      {Desc("", R"("font": {"name": "$pg"})"), "pagrino: unknown font name pg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FontOp(Stream(c.json)), c.want) << c.json;
  }
}

TEST(Drawing, FontColour) {
  const std::string red = Stream(Desc("", R"("font": {"name": "$label", "col": "red"})"));
  EXPECT_NE(red.find("1.00 0.00 0.00 RG 1.00 0.00 0.00 rg"), std::string::npos) << red;
  const std::string orange = Stream(Desc(R"("colors": {"DarkOrange": "#FF8C00"},
                    "fonts": {"label": {"name": "Helvetica", "size": 14, "col": "$darkorange"}})"));
  EXPECT_NE(orange.find("1.00 0.55 0.00 rg"), std::string::npos) << orange;
  // A font without colour anywhere is black.
  const std::string black = Stream(Desc());
  EXPECT_NE(black.find("0.00 0.00 0.00 RG 0.00 0.00 0.00 rg"), std::string::npos) << black;
}

TEST(Drawing, ResolvingLeavesNamedRecordsAlone) {
  Drawn d = Draw(R"({"fonts": {"label": {"name": "Helvetica", "size": 14}},
      "pages": {"1": {"content": {"text": [{"value": "x", "anchor": "c",
                                            "font": {"name": "$label", "size": 20}}]}},
                "2": {"content": {"text": [{"value": "y", "anchor": "c",
                                            "font": {"name": "$label"}}]}}}})");
  ASSERT_TRUE(d.pages.ok()) << d.pages.error().message();
  EXPECT_EQ(FontOp(d.pages->pages[0].Buf), "/F0 20.00");
  EXPECT_EQ(FontOp(d.pages->pages[1].Buf), "/F0 14.00");
  const CheckedDescription& pdf = *d.parsed->description;
  EXPECT_EQ(pdf.fonts.at("label").Size, 14);
  EXPECT_EQ(pdf.fonts.at("label").Name, "Helvetica");
  // The resolved box's font holds the real name; the box as checked keeps its reference.
  PageResolver resolver(pdf, d.parsed->ctx.now, nullptr);
  ASSERT_TRUE(resolver.page(1).ok());
  Result<ResolvedPage> second = resolver.page(2);
  ASSERT_TRUE(second.ok()) << second.error().message();
  EXPECT_EQ(second->textBoxes[0].Font.Name, "Helvetica");
  EXPECT_EQ(pdf.pages[1].content.textBoxes[0].Font->Name, "$label");
}

TEST(Drawing, FrameMargins) {
  const auto box = [](const std::string& json, size_t page = 0) -> Rectangle {
    Drawn d = Draw(json);
    EXPECT_TRUE(d.pages.ok()) << d.pages.error().message();
    PageResolver resolver(*d.parsed->description, d.parsed->ctx.now, nullptr);
    Result<ResolvedPage> p = resolver.page(static_cast<int>(page) + 1);
    EXPECT_TRUE(p.ok()) << p.error().message();
    return p.ok() ? p->box : Rectangle{};
  };
  // The document margin with no crop.
  EXPECT_EQ(box(Desc()), Rect(60, 60, 535, 782));
  EXPECT_EQ(box(CoverSheet("x")), Rect(70, 70, 525, 772));
  // A page margin hides the document's; a content margin hides the page's.
  const std::string two = R"({"fonts": {"f": {"name": "Courier", "size": 9}},
      "margin": {"width": 60}, "crop": "10", "pages": {
      "1": {"margin": {"width": 20}, "content": {}},
      "2": {"content": {}},
      "3": {"margin": {"width": 20}, "content": {"margin": {"width": 5}}},
      "4": {"margins": {"margin": {"top": 1}}, "content": {}},
      "5": {"content": {"margins": {"margin": {"width": -1}}}}}})";
  EXPECT_EQ(box(two, 0), Rect(30, 30, 565, 812));
  EXPECT_EQ(box(two, 1), Rect(70, 70, 525, 772));
  EXPECT_EQ(box(two, 2), Rect(15, 15, 580, 827));
  // A side of 0 takes the outer margin's side.
  EXPECT_EQ(box(two, 3), Rect(70, 70, 525, 831));
  // A negative width clears all four sides.
  EXPECT_EQ(box(two, 4), Rect(10, 10, 585, 832));
  // The text is placed in the content box.
  EXPECT_EQ(Origin(Stream(Desc("", "", "", R"("margin": {"width": 20})"))).substr(0, 9),
            "20.00000 ");
}

// The page that the resolver gives for page nr of json.
Result<ResolvedPage> Resolved(const std::string& json, int nr = 1) {
  std::unique_ptr<testing::Parsed> parsed = Parse(json);
  if (parsed->err) {
    return parsed->err;
  }
  PageResolver resolver(*parsed->description, parsed->ctx.now, nullptr);
  for (int i = 1; i < nr; ++i) {
    (void)resolver.page(i);
  }
  return resolver.page(nr);
}

TEST(Drawing, FrameBordersAndPaddings) {
  // The content box shrinks by margin, border width and padding; the border rectangle lies
  // half the border inside the margin.
  Result<ResolvedPage> p = Resolved(R"({"margin": {"width": 10}, "border": {"width": 4},
      "padding": {"left": 6, "top": 2}, "pages": {"1": {"content": {}}}})");
  ASSERT_TRUE(p.ok()) << p.error().message();
  EXPECT_EQ(p->box, Rect(20, 14, 581, 826));
  EXPECT_EQ(p->borderRect, Rect(12, 12, 583, 830));
  ASSERT_TRUE(p->border);
  EXPECT_EQ(p->border->Width, 4);

  // An inner border of the same name takes the outer one's width when its own is 0, its colour
  // when it has none, its style when its own is miter; so does a border from a named one.
  p = Resolved(R"({"border": {"width": 3, "col": "red", "style": "round"}, "pages": {
      "1": {"border": {"col": "#0000FF"}, "content": {}}}})");
  ASSERT_TRUE(p.ok() && p->border) << (p.ok() ? "" : p.error().message());
  EXPECT_EQ(p->border->Width, 3);
  EXPECT_EQ(p->border->Color, (SimpleColor{0, 0, 1}));
  EXPECT_EQ(p->border->Join, LineJoinStyle::Round);
  p = Resolved(R"({"borders": {"thin": {"width": 1, "col": "#0000FF", "style": "bevel"}},
      "pages": {"1": {"content": {"border": {"name": "$thin", "width": 5}}}}})");
  ASSERT_TRUE(p.ok() && p->border) << (p.ok() ? "" : p.error().message());
  EXPECT_EQ(p->border->Width, 5);
  EXPECT_EQ(p->border->Color, (SimpleColor{0, 0, 1}));
  EXPECT_EQ(p->border->Join, LineJoinStyle::Bevel);
  EXPECT_EQ(p->box, Rect(5, 5, 590, 837));

  // A border with neither width nor colour is not drawn and takes no room.
  p = Resolved(R"({"border": {"style": "round"}, "pages": {"1": {"content": {}}}})");
  ASSERT_TRUE(p.ok());
  EXPECT_FALSE(p->border);
  EXPECT_EQ(p->box, Rect(0, 0, 595, 842));
  EXPECT_EQ(Stream(R"({"padding": {"name": "$p"}, "pages": {"1": {"content": {}}}})"),
            "pagrino: unknown named padding p");

  // Drawing order: background, bars, boxes, text boxes, then the border.
  const std::string page = Stream(R"({"border": {"width": 2, "col": "red"}, "pages": {"1": {
      "content": {"bgCol": "gray", "text": [{"value": "T", "anchor": "c",
                  "font": {"name": "Courier", "size": 9}}],
      "box": [{"pos": [10, 20], "width": 30, "height": 40, "fillCol": "blue"}],
      "bar": [{"y": 5}]}}}})");
  const size_t bg = page.find("re B"), bar = page.find("l S Q"), box = page.find("re f"),
               text = page.find("(T) Tj"),
               border = page.find("RG 0 j 1.00 1.00 593.00 840.00 re s");
  EXPECT_TRUE(bg < bar && bar < box && box < text && text < border && border != std::string::npos)
      << page;
  // Positions count from the origin corner of the content box (lower left here).
  EXPECT_NE(page.find("q 0.00 0.00 1.00 rg 12.00 22.00 30.00 40.00 re f Q"), std::string::npos)
      << page;
  EXPECT_NE(page.find("2.00 7.00 m 593.00 7.00 l S Q"), std::string::npos) << page;
}

TEST(Drawing, SimpleBoxesAndBars) {
  const auto shapes = [](const std::string& content, const std::string& doc = "") {
    return Resolved(R"({"origin": "UpperLeft", "margin": {"width": 50}, )" + doc +
                    R"("pages": {"1": {"content": {)" + content + "}}}}");
  };
  // With an upper left origin pos is the top left corner; dx and dy move right and down.
  Result<ResolvedPage> p =
      shapes(R"("box": [{"pos": [10, 20], "dx": 5, "dy": 5, "width": 100, "height": 30}])");
  ASSERT_TRUE(p.ok() && p->shapes.size() == 1);
  EXPECT_EQ(p->shapes[0].rect, Rect(65, 737, 165, 767));
  // Anchors place the rectangle inside the area less its margin.
  p = shapes(R"("box": [{"anchor": "br", "width": 20, "height": 10, "margin": {"width": 5}},
                        {"anchor": "c", "width": 95, "height": 42}])");
  ASSERT_TRUE(p.ok() && p->shapes.size() == 2);
  EXPECT_EQ(p->shapes[0].rect, Rect(520, 55, 540, 65));
  EXPECT_EQ(p->shapes[1].rect, Rect(250, 400, 345, 442));
  // A named box completes what the box leaves unset; a hidden box is left out.
  p = shapes(R"("box": [{"name": "$card", "height": 7}, {"name": "$card", "hide": true}])",
             R"("boxes": {"card": {"anchor": "tl", "width": 40, "height": 9,
                "fillCol": "red", "border": {"width": 2}}},)");
  ASSERT_TRUE(p.ok() && p->shapes.size() == 1) << (p.ok() ? "" : p.error().message());
  EXPECT_EQ(p->shapes[0].rect, Rect(50, 785, 90, 792));
  EXPECT_EQ(p->shapes[0].fill, Red);
  ASSERT_TRUE(p->shapes[0].border);
  EXPECT_EQ(p->shapes[0].border->Color, Black);
  EXPECT_EQ(Stream(R"({"pages": {"1": {"content": {"box": [{"name": "$card"}]}}}})"),
            "pagrino: unknown named box card");
  // Bars run across the content box, from the origin corner.
  p = shapes(R"("bar": [{"y": 100, "width": 3, "col": "blue"}, {"x": 0, "style": "DOTTED"}])");
  ASSERT_TRUE(p.ok() && p->bars.size() == 2);
  EXPECT_EQ(p->bars[0].from, (Point{50, 692}));
  EXPECT_EQ(p->bars[0].to, (Point{545, 692}));
  EXPECT_EQ(p->bars[0].width, 3);
  EXPECT_EQ(p->bars[1].from, (Point{50, 50}));
  EXPECT_EQ(p->bars[1].to, (Point{50, 792}));
  EXPECT_EQ(p->bars[1].style, BarStyle::Dotted);
}

TEST(Drawing, TextBoxMarginsAndNamedBoxes) {
  // The box's own margin narrows its text area.
  EXPECT_EQ(Origin(Stream(Desc("", R"("margin": {"left": 15})"))).substr(0, 9), "75.00000 ");
  EXPECT_EQ(Origin(Stream(R"({"margins": {"wide": {"width": 40}}, "pages": {"1": {"content": {
      "text": [{"value": "x", "anchor": "l", "margin": {"name": "$wide"},
                "font": {"name": "Courier", "size": 9}}]}}}})"))
                .substr(0, 9),
            "40.00000 ");
  EXPECT_EQ(Stream(Desc("", R"("margin": {"name": "$none"})")),
            "pagrino: unknown named margin none");

  // A "$" name takes what the box lacks from the named text box.
  const std::string named = Stream(
      R"({"fonts": {"label": {"name": "Helvetica", "size": 14}},
          "texts": {"addr": {"value": "From pool", "anchor": "l", "font": {"name": "$label"}}},
          "pages": {"1": {"content": {"text": [{"name": "$addr"}]}}}})");
  EXPECT_NE(named.find("(From pool) Tj"), std::string::npos) << named;
  EXPECT_EQ(Stream(R"({"pages": {"1": {"content": {"text": [{"name": "$addr"}]}}}})"),
            "pagrino: unknown named text addr");
  // A hidden box is not completed, drawn or entered in the page's fonts.
  Drawn hidden = Draw(Desc("", R"("hide": true, "name": "$nowhere")"));
  ASSERT_TRUE(hidden.pages.ok()) << hidden.pages.error().message();
  EXPECT_EQ(hidden.pages->pages[0].Buf, "");
  EXPECT_TRUE(hidden.pages->pages[0].Fm.empty());
}

TEST(Drawing, OriginTurnsOffsets) {
  // One line anchored left in [60 60 535 782]: baseline 417, block bottom 413. A dy of -200
  // under an upper origin moves the text up, under a lower origin down; a dx under a right
  // origin moves it the other way, so that -10 moves it right.
  EXPECT_EQ(Origin(Stream(Desc())), "60.00000 413.00000");
  EXPECT_EQ(Origin(Stream(Desc(R"("origin": "ul")", R"("dy": -200)"))), "60.00000 613.00000");
  EXPECT_EQ(Origin(Stream(Desc(R"("origin": "ll")", R"("dy": -200)"))), "60.00000 213.00000");
  EXPECT_EQ(Origin(Stream(Desc(R"("origin": "lr")", R"("dx": -10)"))), "70.00000 413.00000");
  EXPECT_EQ(Origin(Stream(Desc(R"("origin": "ur")", R"("dx": -10, "dy": 10)"))),
            "70.00000 403.00000");
}

TEST(Drawing, DebugAddsTheDrawingAids) {
  const std::string plain = Stream(Desc());
  const std::string debug = Stream(Desc(R"("debug": true)"));
  EXPECT_EQ(plain.find(" re s "), std::string::npos) << plain;
  // The line box, the hair cross through the anchor point and the position marker.
  EXPECT_NE(debug.find(" re s "), std::string::npos) << debug;
  EXPECT_NE(debug.find("60.00 417.00 m 535.00 417.00 l s"), std::string::npos) << debug;
  EXPECT_NE(debug.find("1.00 0.00 0.00 rg"), std::string::npos) << debug;
}

TEST(Drawing, PositionedBoxUsesTheOriginRule) {
  // "pos" [100, 50] from the upper left of the box [60 60 535 782] is the page point
  // (160, 732), where the block's bottom-aligned box starts.
  const std::string s = Stream(
      R"({"origin": "ul", "margin": {"width": 60}, "pages": {"1": {"content": {"text": [
          {"value": "P", "pos": [100, 50], "font": {"name": "Helvetica", "size": 14}}]}}}})");
  EXPECT_EQ(Origin(s), "160.00000 732.00000") << s;
  // The same position from the lower right corner.
  const std::string lr = Stream(
      R"({"origin": "lr", "margin": {"width": 60}, "pages": {"1": {"content": {"text": [
          {"value": "P", "pos": [100, 50], "font": {"name": "Helvetica", "size": 14}}]}}}})");
  EXPECT_EQ(Origin(lr), "435.00000 110.00000") << lr;
}

TEST(Drawing, GuidesAndOutlines) {
  const std::string base = R"({"origin": "UpperLeft", "crop": "10", "margin": {"width": 60},
      "guides": %G%, "contentBox": %B%, "pages": {"1": {"guides": [{"pos": [5, 5]}],
      "content": {"guides": [%P%]}}}})";
  const auto desc = [&](const char* guides, const char* box, const char* pos) {
    std::string s = base;
    s.replace(s.find("%G%"), 3, guides);
    s.replace(s.find("%B%"), 3, box);
    s.replace(s.find("%P%"), 3, pos);
    return s;
  };
  const struct {
    std::string json;
    std::string want;
  } cases[] = {
      {desc("true", "false", R"({"pos": [0, 0]})"),
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 772.00 m 525.00 772.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 70.00 m 70.00 772.00 l s Q "},
      {desc("true", "false", R"({"pos": [-1, -1]})"),
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 421.00 m 525.00 421.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 297.50 70.00 m 297.50 772.00 l s Q "},
      {desc("true", "false", R"({"pos": [0, 800]})"),
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 70.00 m 525.00 70.00 l s Q "
       "q 0.00 w 0.00 0.00 0.00 RG 70.00 70.00 m 70.00 772.00 l s Q "},
      {desc("false", "false", R"({"pos": [0, 0]})"), ""},
      {desc("true", "false", ""), ""},
      {desc("false", "true", ""), "q 0.00 w 0.00 1.00 0.00 RG 10.00 10.00 575.00 822.00 re s Q "
                                  "q 0.00 w 1.00 0.00 0.00 RG 70.00 70.00 455.00 702.00 re s Q "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Stream(c.json), c.want) << c.json;
  }
}

TEST(Drawing, PageLoop) {
  // Missing numbers become blank pages with the document's boxes and background.
  Drawn d = Draw(R"({"paper": "A5", "bgCol": "red", "fonts": {"f": {"name": "Courier", "size": 9}},
      "pages": {"3": {"paper": "A4", "bgCol": "#0000FF", "content": {}}}})");
  ASSERT_TRUE(d.pages.ok()) << d.pages.error().message();
  ASSERT_EQ(d.pages->pages.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(d.pages->pages[i].MediaBox, Rect(0, 0, 420, 595));
    EXPECT_EQ(d.pages->pages[i].Buf, "q 1.00 0.00 0.00 RG 1.00 0.00 0.00 rg 0.00 0.00 420.00 "
                                     "595.00 re B Q ");
  }
  EXPECT_EQ(d.pages->pages[2].MediaBox, Rect(0, 0, 595, 842));
  EXPECT_EQ(d.pages->pages[2].Buf,
            "q 0.00 0.00 1.00 RG 0.00 0.00 1.00 rg 0.00 0.00 595.00 842.00 re B Q ");

  // A content background fills the content area less the margin, under the text; a text box
  // without a background of its own takes the content's.
  const std::string bg = Stream(Desc("", "", R"("bgCol": "red")"));
  EXPECT_EQ(
      bg.rfind("q 1.00 0.00 0.00 RG 1.00 0.00 0.00 rg 60.00 60.00 475.00 722.00 re B Q q ", 0), 0u)
      << bg;
  EXPECT_NE(bg.find("1.00 0.00 0.00 rg", 60), std::string::npos) << bg;

  // Page number and count.
  const std::string s = Stream(R"({"pages": {"2": {"content": {"text": [{"value": "%p/%P",
      "anchor": "c", "font": {"name": "Times-Roman", "size": 10}}]}}}})",
                               1);
  EXPECT_NE(s.find("(2/2) Tj"), std::string::npos) << s;
  // A text whose expansion is empty still makes the page.
  Drawn empty = Draw(Desc("", R"("value": "%")"));
  ASSERT_TRUE(empty.pages.ok()) << empty.pages.error().message();
  EXPECT_EQ(empty.pages->pages.size(), 1u);
}

TEST(Drawing, FontsThatCannotBeDrawn) {
  FontCatalogue gone;
  gone.addFile("Gone", "/nonexistent/Gone.pgf");
  EXPECT_EQ(Stream(Desc(R"("fonts": {"label": {"name": "Gone", "size": 12}})"), 0, &gone),
            "open /nonexistent/Gone.pgf: " +
                wendmark::test::Reason(wendmark::test::Failure::MissingFolder));
  // A reference that resolves to another reference, or to an empty name.
  EXPECT_EQ(Stream(Desc("", "", "", R"("fonts": {"label": {"name": "$x"}})")),
            "pagrino: font $x is unsupported, please refer to \"pagrino fonts list\".\n");
  EXPECT_EQ(Stream(Desc(R"("fonts": {"label": {"size": 12}})")),
            "pagrino: textbox missing font definition");
}

TEST(Drawing, InstalledFontsAreShapedIntoGlyphIds) {
  FontCatalogue fonts;
  fonts.addBuiltin("Roboto-Regular");
  const std::string buf = Stream(
      Desc(R"("fonts": {"label": {"name": "Roboto-Regular", "size": 12}})", R"("value": "office")"),
      0, &fonts);
  EXPECT_EQ(FontOp(buf), "/F0 12.00") << buf;
  // Four glyphs, "ffi" among them as one, shown by their ids.
  EXPECT_TRUE(std::regex_search(buf, std::regex(" Td 0 Tr <[0-9A-F]{16}> Tj ET "))) << buf;
}

std::string repeated(std::string_view piece, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += piece;
  }
  return out;
}

// A text box that asks for unbounded work fails, naming its page and its place in the
// content's list (and its name, when it has one): more combining marks on one character than
// shaping takes, a timestamp layout too long for %t, placeholders that would multiply the text.
TEST(Drawing, BoundedTextFailuresNameThePageAndTheBox) {
  const std::string marks = repeated("\\u0301", 33);
  const std::string longLayout = repeated("%Y", 513); // 1026 bytes
  struct Case {
    const char* what;
    std::string doc;   // members of the document
    std::string boxes; // the second page's text list
    std::string want;
  };
  const Case cases[] = {
      {"marks", "",
       R"({"value": "ok", "font": {"name": "$r"}}, {"value": "a)" + marks +
           R"(", "font": {"name": "$r"}})",
       "pagrino: page 2, text box 2: 33 combining marks follow U+0061; at most 32 may follow "
       "one character"},
      {"marks in a named box",
       R"("texts": {"addr": {"value": "b)" + marks + R"(", "font": {"name": "$r"}}})",
       R"({"name": "$addr"})",
       "pagrino: page 2, text box 1 \"$addr\": 33 combining marks follow U+0062; at most 32 may "
       "follow one character"},
      {"layout", R"("timestamp": ")" + longLayout + R"(")",
       R"({"value": "%t", "font": {"name": "Helvetica", "size": 9}})",
       "pagrino: page 2, text box 1: the timestamp layout for %t is 1026 bytes long; it may have "
       "at most 1024"},
      {"expansion", R"("timestamp": ")" + repeated("%Y", 500) + R"(")",
       R"({"value": ")" + repeated("%t", 1000) + R"(", "font": {"name": "Helvetica", "size": 9}})",
       "pagrino: page 2, text box 1: the text's placeholders expand it past 1048576 bytes"},
  };
  FontCatalogue fonts;
  fonts.addBuiltin("Roboto-Regular");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string json = R"({"fonts": {"r": {"name": "Roboto-Regular", "size": 12}},)" +
                             (c.doc.empty() ? "" : c.doc + ",") + R"("pages": {
        "1": {"content": {"text": [{"value": "ok %p", "font": {"name": "$r"}}]}},
        "2": {"content": {"text": [)" +
                             c.boxes + "]}}}}";
    Drawn d = Draw(json, &fonts);
    ASSERT_FALSE(d.parsed->err) << d.parsed->err.message();
    ASSERT_FALSE(d.pages.ok());
    EXPECT_EQ(d.pages.error().message(), c.want);
  }
}

// Boxes fail in the order of the page: a box that cannot be drawn fails before a later box whose
// reference is unknown, although references are resolved before anything is drawn.
TEST(Drawing, TheFirstFailingBoxOfAPageIsReported) {
  FontCatalogue fonts;
  fonts.addBuiltin("Roboto-Regular");
  const std::string json = R"({"fonts": {"r": {"name": "Roboto-Regular", "size": 12}},
      "pages": {"1": {"content": {"text": [
        {"value": "a)" + repeated("\\u0301", 33) +
                           R"(", "font": {"name": "$r"}},
        {"value": "x", "font": {"name": "$nowhere"}}]}}}})";
  Drawn d = Draw(json, &fonts);
  ASSERT_FALSE(d.pages.ok());
  EXPECT_EQ(d.pages.error().message(),
            "pagrino: page 1, text box 1: 33 combining marks follow U+0061; at most 32 may follow "
            "one character");
  // With the first box drawable, the second one's reference fails.
  Drawn second = Draw(R"({"fonts": {"r": {"name": "Roboto-Regular", "size": 12}},
      "pages": {"1": {"content": {"text": [{"value": "a", "font": {"name": "$r"}},
        {"value": "x", "font": {"name": "$nowhere"}}]}}}})",
                      &fonts);
  ASSERT_FALSE(second.pages.ok());
  EXPECT_EQ(second.pages.error().message(), "pagrino: unknown font name nowhere");
}

// A warning once per text box, naming the characters in order of first use; the standard font
// still writes spaces for them.
TEST(Drawing, CharactersAFontCannotShowAreNamed) {
  Drawn d = Draw(R"({"fonts": {"label": {"name": "Helvetica", "size": 14}}, "pages": {"1": {
      "content": {"text": [
        {"value": "\u0141\u00f3d\u017a \u0141", "anchor": "tl", "font": {"name": "$label"}},
        {"value": "Tak", "anchor": "l", "font": {"name": "$label"}},
        {"value": "\u03a9", "anchor": "bl", "font": {"name": "$label"}}]}},
      "2": {"content": {"text": [{"value": "\u03a9", "font": {"name": "$label"}}]}}}})");
  ASSERT_FALSE(d.parsed->err) << d.parsed->err.message();
  Result<RenderedPages> pages = RenderPages(*d.parsed->description, d.parsed->ctx);
  ASSERT_TRUE(pages.ok()) << pages.error().message();
  EXPECT_EQ(pages->warnings,
            (std::vector<std::string>{"pagrino: page 1: Helvetica cannot show U+0141, U+017A",
                                      "pagrino: page 1: Helvetica cannot show U+03A9",
                                      "pagrino: page 2: Helvetica cannot show U+03A9"}));
  EXPECT_NE(pages->pages[0].Buf.find("( \xF3"
                                     "d   ) Tj"),
            std::string::npos)
      << pages->pages[0].Buf;
}

using wendmark::test::StringReader;

TEST(FromJSON, AddsThePagesToTheDocument) {
  const ComposeContext ctx{"%Y-%m-%d %H:%M", testing::FixedNow()};
  pdf::Document doc = pdf::Document::skeleton();
  StringReader rd(CoverSheet("NHS England\\nQuarry House\\nLeeds\\nLS2 7UE"));
  Composed e = FromJSON(doc, ctx, rd);
  ASSERT_FALSE(e.error) << e.error.message();
  EXPECT_EQ(doc.pageCount, 1);
  EXPECT_EQ(doc.size(), 6); // catalog, page tree, font, content stream, page

  pdf::Document bad = pdf::Document::skeleton();
  StringReader rd2(CoverSheet("tab\there"));
  EXPECT_EQ(FromJSON(bad, ctx, rd2).error.message(), "pagrino: invalid JSON encoding detected.");
  EXPECT_EQ(bad.pageCount, 0);
  StringReader rd3(Desc("", R"("font": {"name": "$nope"})"));
  EXPECT_EQ(FromJSON(bad, ctx, rd3).error.message(), "pagrino: unknown font name nope");
  EXPECT_EQ(bad.size(), 3);
}

// One subset per font per document, made once every page is drawn: both pages refer to the
// one Type0 font, and its ToUnicode map holds the glyphs of both.
TEST(FromJSON, AnInstalledFontIsEmbeddedOncePerDocument) {
  FontCatalogue installed;
  installed.addBuiltin("Roboto-Regular");
  const ComposeContext ctx{"%Y-%m-%d %H:%M", testing::FixedNow(), &installed};
  pdf::Document doc = pdf::Document::skeleton();
  StringReader rd(R"({"fonts": {"r": {"name": "Roboto-Regular", "size": 14}}, "pages": {
      "1": {"content": {"text": [{"value": "\u0174", "font": {"name": "$r"}}]}},
      "2": {"content": {"text": [{"value": "\u0177", "font": {"name": "$r"}},
                                 {"value": "Helvetica", "font": {"name": "Helvetica", "size": 9}}]}}}})");
  Composed e = FromJSON(doc, ctx, rd);
  ASSERT_FALSE(e.error) << e.error.message();
  EXPECT_EQ(doc.pageCount, 2);

  std::vector<pdf::Ref> type0;
  for (size_t i = 1; i < doc.objects().size(); ++i) {
    const pdf::Dict* d = doc.objects()[i] ? doc.objects()[i]->get<pdf::Dict>() : nullptr;
    const pdf::Object* subtype = d != nullptr ? d->find("Subtype") : nullptr;
    if (subtype != nullptr && *subtype == pdf::Object(pdf::Name{"Type0"})) {
      type0.push_back(pdf::Ref{static_cast<int>(i), 0});
    }
  }
  ASSERT_EQ(type0.size(), 1u);
  const pdf::Array& kids =
      *doc.find(doc.pageTreeRoot())->get<pdf::Dict>()->find("Kids")->get<pdf::Array>();
  ASSERT_EQ(kids.size(), 2u);
  for (const pdf::Object& kid : kids) {
    const pdf::Dict& page = *doc.resolve(kid)->get<pdf::Dict>();
    const pdf::Dict& fonts =
        *page.find("Resources")->get<pdf::Dict>()->find("Font")->get<pdf::Dict>();
    EXPECT_EQ(*fonts.find("F0"), pdf::Object(type0[0]));
  }
  const pdf::Dict& font = *doc.find(type0[0])->get<pdf::Dict>();
  const pdf::Stream& toUnicode = *doc.resolve(*font.find("ToUnicode"))->get<pdf::Stream>();
  const std::string cmap = pdf::Inflate(toUnicode.data).value();
  EXPECT_NE(cmap.find("> <0174>\n"), std::string::npos) << cmap;
  EXPECT_NE(cmap.find("> <0177>\n"), std::string::npos) << cmap;
}

} // namespace
} // namespace pagrino
