// Regions: a content's box split in two parts, each a content of its own, named resources
// looked up through the levels around it; the checks of what a regions record may hold.
#include "describe.h"

#include "composer/draw/renderPages.h"
#include "composer/model/region.h"
#include "composer/resolve/resolvedPage.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino {
namespace {

using testing::Message;
using testing::Parse;

Result<ResolvedPage> Resolved(const std::string& json) {
  std::unique_ptr<testing::Parsed> parsed = Parse(json);
  if (parsed->err) {
    return parsed->err;
  }
  PageResolver resolver(*parsed->description, parsed->ctx.now, nullptr);
  return resolver.page(1);
}

// The first page's content stream, or the message of the failure.
std::string Stream(const std::string& json) {
  std::unique_ptr<testing::Parsed> parsed = Parse(json);
  if (parsed->err) {
    return parsed->err.message();
  }
  Result<RenderedPages> pages = RenderPages(*parsed->description, parsed->ctx);
  return pages.ok() ? pages->pages[0].Buf : pages.error().message();
}

// A one-page description whose content has the regions record, with doc among the
// document's members.
std::string WithRegions(const std::string& regions, const std::string& doc = "") {
  return R"({"fonts": {"f": {"name": "Helvetica", "size": 10}}, )" + doc +
         R"("pages": {"1": {"content": {"regions": )" + regions + "}}}}";
}

const char* const kText = R"({"value": "x", "font": {"name": "$f"}, "anchor": "c"})";

TEST(Regions, WrongRecordsFailWithTheirMessages) {
  struct Case {
    std::string json, message;
  };
  const std::string text = kText;
  const Case cases[] = {
      {WithRegions(R"({"left": {}})"), R"(pagrino: regions need an "orient": "vert" or "hor")"},
      {WithRegions(R"({"orient": "diagonal"})"),
       "pagrino: unknown regions orient (vert, hor): diagonal"},
      {WithRegions(R"({"orient": "vert", "top": {}})"),
       R"(pagrino: regions "vert" take "left" and "right", not "top")"},
      {WithRegions(R"({"orient": "HOR", "right": {}})"),
       R"(pagrino: regions "hor" take "top" and "bottom", not "right")"},
      {WithRegions(R"({"orient": "vert", "divider": {"at": 1}})"),
       R"(pagrino: divider "at" 1 must lie between 0 and 1)"},
      {WithRegions(R"({"orient": "vert", "divider": {"at": 0}})"),
       R"(pagrino: divider "at" 0 must lie between 0 and 1)"},
      {WithRegions(R"({"orient": "vert", "divider": {"at": -0.5}})"),
       R"(pagrino: divider "at" -0.5 must lie between 0 and 1)"},
      {WithRegions(R"({"orient": "vert", "divider": {"width": -1}})"),
       "pagrino: divider width -1 must not be negative"},
      {WithRegions(R"({"orient": "vert", "divider": {"col": "purple"}})"),
       "pagrino: invalid color constant"},
      {WithRegions(R"({"orient": "vert", "left": []})"),
       R"(pagrino: json: cannot read "left": want an object, got a list)"},
      {WithRegions(R"("vert")"),
       R"(pagrino: json: cannot read "regions": want an object, got a string)"},
      // A part is checked as a content: its own faults fail the description.
      {WithRegions(R"({"orient": "vert", "right": {"text": [{"value": "x"}]}})"),
       "pagrino: textbox missing font definition"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Message(c.json), c.message) << c.json;
  }

  // Beside regions a content holds its declarations and no element: each element key fails,
  // named, and a list given empty holds nothing.
  const std::string regions = R"("regions": {"orient": "vert"})";
  const std::pair<std::string, std::string> beside[] = {
      {R"("text": [)" + text + "]", "text"},
      {R"("image": [{"src": "a.png"}])", "image"},
      {R"("bar": [{"y": 1}])", "bar"},
      {R"("box": [{"width": 1}])", "box"},
      {R"("guides": [{"pos": [1, 1]}])", "guides"},
  };
  for (const auto& [key, name] : beside) {
    const std::string json = R"({"pages": {"1": {"content": {)" + key + ", " + regions + "}}}}";
    EXPECT_EQ(Message(json), R"(pagrino: a content with "regions" holds nothing else: ")" + name +
                                 R"(" given beside them)")
        << json;
  }
  EXPECT_EQ(Message(R"({"pages": {"1": {"content": {"text": [], "bgCol": "red", "margin":
      {"width": 5}, "fonts": {"g": {"name": "Courier", "size": 8}}, )" +
                    regions + "}}}}"),
            "");
}

TEST(Regions, NestingIsBounded) {
  // depth levels of regions, each in the left part of the one around it.
  auto nested = [](int depth) {
    std::string json = R"({"pages": {"1": {"content": )";
    for (int i = 0; i < depth; ++i) {
      json += R"({"regions": {"orient": "vert", "left": )";
    }
    json += "{}";
    for (int i = 0; i < depth; ++i) {
      json += "}}";
    }
    return json + "}}}";
  };
  EXPECT_EQ(Message(nested(MaxRegionDepth)), "");
  EXPECT_EQ(Message(nested(MaxRegionDepth + 1)),
            "pagrino: regions lie more than 8 deep inside each other");
  // Far past the limit the reader stops at it, without going deeper.
  EXPECT_EQ(Message(nested(100000)), "pagrino: regions lie more than 8 deep inside each other");
  Result<ResolvedPage> p = Resolved(nested(MaxRegionDepth));
  ASSERT_TRUE(p.ok()) << p.error().message();
  const ResolvedContent* c = &*p;
  for (int i = 0; i < MaxRegionDepth; ++i) {
    ASSERT_EQ(c->parts.size(), 2u);
    c = &c->parts[0];
  }
  // Halved eight times.
  EXPECT_DOUBLE_EQ(c->area.Width(), 595.0 / 256);
}

TEST(Regions, PartsSplitTheContentBoxAndTakeTheDividerFromBoth) {
  // The document's margin frames the whole; the split is of the content box, at "at" from the
  // left (vert) or from the top (hor), half the divider's width off each part.
  Result<ResolvedPage> p = Resolved(WithRegions(
      R"({"orient": "vert", "divider": {"at": 0.25, "width": 4, "col": "red"},
          "left": {"bgCol": "blue"}, "right": {"regions": {"orient": "hor",
            "divider": {"at": 0.75}, "top": {}}}})",
      R"("margin": {"width": 50}, )"));
  ASSERT_TRUE(p.ok()) << p.error().message();
  EXPECT_EQ(p->box, Rect(50, 50, 545, 792));
  ASSERT_EQ(p->parts.size(), 2u);
  const double at = 50 + 0.25 * 495;
  EXPECT_EQ(p->parts[0].area, Rect(50, 50, at - 2, 792));
  EXPECT_EQ(p->parts[1].area, Rect(at + 2, 50, 545, 792));
  // A part's frame is its own alone: the document's margin is not taken again.
  EXPECT_EQ(p->parts[0].box, p->parts[0].area);
  EXPECT_EQ(p->parts[0].contentBackground, (SimpleColor{0, 0, 1}));
  ASSERT_TRUE(p->divider);
  EXPECT_EQ(p->divider->from, (Point{at, 50}));
  EXPECT_EQ(p->divider->to, (Point{at, 792}));
  EXPECT_EQ(p->divider->width, 4);
  EXPECT_EQ(p->divider->col, (SimpleColor{1, 0, 0}));
  // A part left out is an empty part; without a width no divider is drawn.
  const ResolvedContent& right = p->parts[1];
  ASSERT_EQ(right.parts.size(), 2u);
  EXPECT_FALSE(right.divider);
  const double y = 792 - 0.75 * 742;
  EXPECT_EQ(right.parts[0].area, Rect(at + 2, y, 545, 792));
  EXPECT_EQ(right.parts[1].area, Rect(at + 2, 50, 545, y));
  EXPECT_TRUE(right.parts[1].textBoxes.empty());

  // A part's own margin, border and padding frame it; positions count from its own origin
  // corner.
  p = Resolved(WithRegions(std::string(R"({"orient": "vert", "right": {"margin": {"left": 10},
      "border": {"width": 2}, "padding": {"width": 3}, "text": [{"value": "x", "font":
      {"name": "$f"}, "pos": [5, 7]}]}})"),
                           R"("origin": "UpperRight", "border": {"width": 1}, )"));
  ASSERT_TRUE(p.ok()) << p.error().message();
  EXPECT_EQ(p->box, Rect(1, 1, 594, 841));
  const ResolvedContent& part = p->parts[1];
  EXPECT_EQ(part.area, Rect(297.5, 1, 594, 841));
  EXPECT_EQ(part.box, Rect(312.5, 6, 589, 836));
  ASSERT_TRUE(part.border);
  EXPECT_EQ(part.borderRect, Rect(308.5, 2, 593, 840));
  ASSERT_EQ(part.textBoxes.size(), 1u);
  EXPECT_EQ(part.textBoxes[0].area, part.box);
  // Five from the right and seven from the top of the part's box.
  EXPECT_EQ(part.textBoxes[0].position, (Point{part.box.Width() - 5, part.box.Height() - 7}));
}

TEST(Regions, NamesAreLookedUpThroughTheEnclosingContents) {
  // The text box's named font in the innermost part, the region content's named text box and
  // margin, the page's colour and the document's font: each found where it is declared, an
  // inner declaration completing itself from the outer one of the same name.
  Result<ResolvedPage> p = Resolved(R"({"fonts": {"f": {"name": "Helvetica", "size": 10}},
      "pages": {"1": {"fonts": {"f": {"size": 12}}, "content": {
        "texts": {"t": {"value": "named", "font": {"name": "$f"}, "anchor": "c"}},
        "margins": {"m": {"left": 20}},
        "regions": {"orient": "hor", "top": {"fonts": {"f": {"col": "red"}}, "regions": {
          "orient": "vert", "left": {"text": [{"name": "$t", "margin": {"name": "$m"}}]},
          "right": {"text": [{"value": "own", "font": {"name": "$f", "size": 8},
                              "anchor": "c"}]}}}}}}}})");
  ASSERT_TRUE(p.ok()) << p.error().message();
  const ResolvedContent& top = p->parts[0];
  ASSERT_EQ(top.parts.size(), 2u);
  const ResolvedTextBox& named = top.parts[0].textBoxes.at(0);
  EXPECT_EQ(named.Text, "named");
  EXPECT_EQ(named.Font.Name, "Helvetica");
  EXPECT_EQ(named.Font.Size, 12);
  EXPECT_EQ(named.Font.Color, (SimpleColor{1, 0, 0}));
  EXPECT_EQ(named.area.LL.X, top.parts[0].box.LL.X + 20);
  const ResolvedTextBox& own = top.parts[1].textBoxes.at(0);
  EXPECT_EQ(own.Font.Size, 8);
  EXPECT_EQ(own.Font.Color, (SimpleColor{1, 0, 0}));
  // A name declared in one part is not seen in the other.
  EXPECT_EQ(Stream(R"({"pages": {"1": {"content": {"regions": {"orient": "vert",
      "left": {"fonts": {"g": {"name": "Courier", "size": 9}}},
      "right": {"text": [{"value": "x", "font": {"name": "$g"}}]}}}}}})"),
            "pagrino: unknown font name g");
  // A failure inside a part names the part.
  std::string layout(1100, 'x');
  EXPECT_EQ(Stream(R"({"timestamp": ")" + layout + R"(", "pages": {"1": {"content": {"regions":
      {"orient": "vert", "right": {"regions": {"orient": "hor", "bottom": {"text": [
      {"value": "%t", "font": {"name": "Courier", "size": 9}}]}}}}}}}})"),
            "pagrino: page 1, region right/bottom, text box 1: the timestamp layout for %t is "
            "1100 bytes long; it may have at most 1024");
}

TEST(Regions, DrawnInsideOutThenTheDividerAndTheBorder) {
  const std::string page = Stream(WithRegions(
      std::string(R"({"orient": "vert", "divider": {"width": 3, "col": "red"}, "left": {"bgCol":
          "blue", "text": [)") +
          kText + R"(]}, "right": {"box": [{"width": 10, "height": 10, "fillCol": "green"}]}})",
      R"("border": {"width": 2, "col": "#00FFFF"}, )"));
  const size_t left = page.find("0.00 0.00 1.00 rg"), text = page.find("(x) Tj"),
               right = page.find("0.00 1.00 0.00 rg"),
               divider = page.find("q 3.00 w 1.00 0.00 0.00 RG 297.50 2.00 m 297.50 840.00 l S Q"),
               border = page.find("0.00 1.00 1.00 RG");
  EXPECT_TRUE(left < text && text < right && right < divider && divider < border &&
              border != std::string::npos)
      << page;
  // Without a width there is no divider.
  EXPECT_EQ(Stream(WithRegions(R"({"orient": "hor", "divider": {"col": "red"}})")).find(" l S Q"),
            std::string::npos);
}

} // namespace
} // namespace pagrino
