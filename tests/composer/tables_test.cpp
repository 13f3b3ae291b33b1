// Tables placed by descriptions: every check with its message, and how tables are laid out and
// drawn: their place, their cells' text, the parts on continuation pages and the numbers that
// %p and %P print there.
#include "describe.h"

#include "composer/draw/drawPage.h"
#include "composer/draw/renderPages.h"
#include "composer/layout/textLayout.h"
#include "composer/resolve/resolvedPage.h"
#include "fonts/catalogue.h"
#include "fonts/fontPreparer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace pagrino {
namespace {

using testing::Parse;

// One A4 page, margin 50 (a content box of 495 x 742 points from the top left), with one
// table of the given members after two columns, a font and one row; a later key replaces an
// earlier one.
std::string table(const std::string& members, const std::string& doc = "",
                  const std::string& content = "") {
  return R"({"origin": "UpperLeft", "margin": {"width": 50},)" + (doc.empty() ? "" : doc + ",") +
         R"("pages": {"1": {"content": {)" + (content.empty() ? "" : content + ",") +
         R"("table": [{"cols": [1, 1], "font": {"name": "Helvetica", "size": 10},
                       "rows": [["a", "b"]])" +
         (members.empty() ? "" : "," + members) + "}]}}}}";
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const size_t at = s.find(from);
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

// The first failure of a description, checked and drawn; "" when it is drawn.
std::string failure(const std::string& json) {
  testing::Drawn d = testing::Draw(json);
  return d.pages.ok() ? "" : d.pages.error().message();
}

std::string rows(int n, const std::string& cell = "r") {
  std::string out = "[";
  for (int i = 1; i <= n; ++i) {
    out += (i > 1 ? ", [\"" : "[\"") + cell + std::to_string(i) + "\", \"x\"]";
  }
  return out + "]";
}

// Every check a table's keys, cells and layout go through, with its message.
TEST(TableChecks, EachFaultWithItsMessage) {
  struct Case {
    const char* what;
    std::string json;
    std::string want;
  };
  std::string seventy;
  for (int i = 0; i < 70; ++i) {
    seventy += "x\\n";
  }
  const Case cases[] = {
      {"a reference $ alone", table(R"("name": "$")"),
       "pagrino: page 1, table 1 \"$\": invalid table reference $"},
      {"pos and anchor", table(R"("pos": [10, 10], "anchor": "tl")"),
       "pagrino: page 1, table 1: Please supply \"pos\" or \"anchor\""},
      {"an unknown anchor", table(R"("anchor": "middle")"),
       "pagrino: page 1, table 1: unknown anchor: middle"},
      {"a negative width", table(R"("width": -5)"),
       "pagrino: page 1, table 1: width -5 must not be negative"},
      {"a column weight of 0", table(R"("cols": [1, 0])"),
       "pagrino: page 1, table 1: column 2 has weight 0: column weights must be positive"},
      {"a negative column weight", table(R"("cols": [-1.5, 1])"),
       "pagrino: page 1, table 1: column 1 has weight -1.5: column weights must be positive"},
      {"no columns", table(R"("cols": [])"), "pagrino: page 1, table 1: table has no columns"},
      {"columns not numbers", table(R"("cols": [1, "2"])"),
       "pagrino: json: cannot read \"cols\": want a number, got a string"},
      {"no font", replaced(table(""), R"("font": {"name": "Helvetica", "size": 10},)", ""),
       "pagrino: page 1, table 1: table missing font definition"},
      {"a font not installed", table(R"("font": {"name": "helvetica"})"),
       "pagrino: page 1, table 1: font helvetica is unsupported, please refer to \"pagrino fonts "
       "list\".\n"},
      {"an unknown alignment", table(R"("align": "middle")"),
       "pagrino: page 1, table 1: unknown textfield alignment (left, center, right, justify): "
       "middle"},
      {"an unknown vertical alignment", table(R"("valign": "centre")"),
       "pagrino: page 1, table 1: unknown vertical alignment (top, middle, bottom): centre"},
      {"an unknown background", table(R"("bgCol": "purple")"),
       "pagrino: page 1, table 1: invalid color constant"},
      {"an unknown stripe colour", table(R"("altCol": "0.5 0.5")"),
       "pagrino: page 1, table 1: illegal color string: 3 intensities 0.0 <= i <= 1.0 or "
       "#FFFFFF, 0.5 0.5\n"},
      {"a negative grid width", table(R"("border": {"width": -1})"),
       "pagrino: page 1, table 1: border width -1 must not be negative"},
      {"a padding reference $ alone", table(R"("padding": {"name": "$"})"),
       "pagrino: page 1, table 1: invalid padding reference $"},
      {"a header font without size", table(R"("header": {"font": {"name": "Courier"}})"),
       "pagrino: page 1, table 1: invalid font size: 0"},
      {"rows not a list", table(R"("rows": {"a": 1})"),
       "pagrino: json: cannot read \"rows\": want a list, got an object"},
      {"a row not a list", table(R"("rows": ["a"])"),
       "pagrino: json: cannot read \"\": want a list, got a string"},
      {"a cell a number", table(R"("rows": [[1, "b"]])"),
       "pagrino: json: cannot read \"\": want a string or an object, got a number"},
      {"a span not an integer", table(R"("rows": [[{"value": "a", "colSpan": "2"}]])"),
       "pagrino: json: cannot read \"colSpan\": want an integer, got a string"},
      {"a cell's unknown font",
       table(R"("rows": [["a", {"value": "b", "font": {"name": "Arial", "size": 9}}]])"),
       "pagrino: page 1, table 1: font Arial is unsupported, please refer to \"pagrino fonts "
       "list\".\n"},
      {"a cell's unknown alignment", table(R"("rows": [["a", {"value": "b", "align": "x"}]])"),
       "pagrino: page 1, table 1: unknown textfield alignment (left, center, right, justify): x"},
      {"a cell's unknown background", table(R"("rows": [[{"value": "a", "bgCol": "$no"}]])"),
       "pagrino: page 1, table 1: invalid color constant"},
      {"more cells than columns", table(R"("rows": [["a", "b"], ["a", "b", "c"]])"),
       "pagrino: page 1, table 1: row 2 has more cells than the table's 2 columns"},
      {"more cells than the columns a span leaves",
       table(R"("rows": [[{"value": "a", "rowSpan": 2}, "b"], ["c", "d"]])"),
       "pagrino: page 1, table 1: row 2 has more cells than the table's 2 columns"},
      {"a column span past the edge", table(R"("rows": [["a", {"value": "b", "colSpan": 2}]])"),
       "pagrino: page 1, table 1: row 1, cell 2: its span runs past the table's edge"},
      {"a row span past the last row",
       table(R"("rows": [["a", "b"], [{"value": "c", "rowSpan": 2}, "d"]])"),
       "pagrino: page 1, table 1: row 2, cell 1: its span runs past the table's edge"},
      {"a span over another",
       table(R"("cols": [1, 1, 1], "rows": [["a", {"value": "b", "rowSpan": 2}, "c"],
                                            [{"value": "d", "colSpan": 2}, "e"]])"),
       "pagrino: page 1, table 1: row 2, cell 1: its span runs over another span"},
      {"a span of 0", table(R"("rows": [[{"value": "a", "colSpan": 0}, "b"]])"),
       "pagrino: page 1, table 1: row 1, cell 1: a span must be at least 1"},
      {"a header span past the header",
       table(R"("header": {"rows": [[{"value": "h", "rowSpan": 2}, "i"]]})"),
       "pagrino: page 1, table 1: header row 1, cell 1: its span runs past the table's edge"},
      {"the second table, named",
       replaced(table(R"("name": "totals", "cols": [0])"), R"("table": [{)",
                R"("table": [{"cols": [1], "font": {"name": "Helvetica", "size": 10}}, {)"),
       "pagrino: page 1, table 2 \"totals\": column 1 has weight 0: column weights must be "
       "positive"},
      {"a named table's fault",
       table("", R"("tables": {"prices": {"cols": [1], "rows": [["a", "b"]]}})"),
       "pagrino: named table \"prices\": row 1 has more cells than the table's 1 columns"},
      // Found when the pages are counted, before any is drawn.
      {"an unknown named table", table(R"("name": "$nosuch")"),
       "pagrino: page 1, table 1 \"$nosuch\": unknown named table nosuch"},
      {"an unknown named font", table(R"("font": {"name": "$nosuch", "size": 0})"),
       "pagrino: page 1, table 1: unknown font name nosuch"},
      {"an unknown named border", table(R"("border": {"name": "$nosuch"})"),
       "pagrino: page 1, table 1: unknown named border nosuch"},
      {"a named table's cells against a list table's columns",
       table(R"("name": "$p", "cols": [1], "rows": null)",
             R"("tables": {"p": {"rows": [["a", "b"]]}})"),
       "pagrino: page 1, table 1 \"$p\": row 1 has more cells than the table's 1 columns"},
      {"wider than the content box", table(R"("width": 500)"),
       "pagrino: page 1, table 1: width 500.00 is wider than its content box (495.00 from the "
       "table's position)"},
      {"wider than the room its position leaves", table(R"("pos": [100, 0], "width": 400)"),
       "pagrino: page 1, table 1: width 400.00 is wider than its content box (395.00 from the "
       "table's position)"},
      {"a row taller than a page", table(R"("rows": [["a", ")" + seventy + R"("]])"),
       "pagrino: page 1, table 1: row 1 is taller than a page (809.20 > 742.00)"},
      {"rows tied by a span taller than a page",
       table(R"("rows": [[{"value": ")" + seventy + R"(", "rowSpan": 2}, "a"], ["b"]])"),
       "pagrino: page 1, table 1: rows 1 to 2, tied by a row span, are taller than a page "
       "(809.20 > 742.00)"},
      {"a header taller than a page", table(R"("header": {"rows": [[")" + seventy + R"("]]})"),
       "pagrino: page 1, table 1: header is taller than a page (809.20 > 742.00)"},
      {"a cell narrower than its padding", table(R"("padding": {"left": 150, "right": 150})"),
       "pagrino: page 1, table 1: row 1, cell 1: the cell is too narrow for its padding and "
       "border"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure(c.json), c.want) << c.what;
  }
  // The table that the faults change, as it is.
  EXPECT_EQ(failure(table("")), "");
}

// The drawn pages of a description, each page's content stream.
std::vector<std::string> streams(const std::string& json, const FontCatalogue* fonts = nullptr) {
  testing::Drawn d = testing::Draw(json, fonts);
  EXPECT_TRUE(d.pages.ok()) << d.pages.error().message();
  std::vector<std::string> out;
  if (d.pages.ok()) {
    for (const DrawnPage& p : d.pages->pages) {
      out.push_back(p.Buf);
    }
  }
  return out;
}

// The literal strings shown on a page, in order.
std::vector<std::string> shown(const std::string& buf) {
  std::vector<std::string> out;
  static const std::regex text(R"(\((([^()\\]|\\.)*)\) Tj)");
  for (std::sregex_iterator it(buf.begin(), buf.end(), text), end; it != end; ++it) {
    out.push_back((*it)[1]);
  }
  return out;
}

// The place of each shown string: "x y Td (text)".
std::vector<std::pair<double, double>> placesOf(const std::string& buf, const std::string& s) {
  std::vector<std::pair<double, double>> out;
  const std::regex at("([-0-9.]+) ([-0-9.]+) Td \\(" + s + "\\) Tj");
  for (std::sregex_iterator it(buf.begin(), buf.end(), at), end; it != end; ++it) {
    out.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  }
  return out;
}

// A long table goes on to pages of its own after its page, each with the header again when
// it repeats, and the description's later pages follow them; every page counts for %p and %P.
TEST(TableContinuation, PagesAfterTheTablesPageAndTheirNumbers) {
  const std::string json = R"({"origin": "UpperLeft", "margin": {"width": 50},
    "footer": {"value": "page %p of %P", "font": {"name": "Helvetica", "size": 8}, "height": 20},
    "pages": {
      "1": {"content": {"text": [{"value": "first %p/%P", "anchor": "tl",
                                  "font": {"name": "Helvetica", "size": 10}}],
                        "table": [{"pos": [0, 20], "cols": [1, 1], "font": {"name": "Helvetica", "size": 10},
                                   "header": {"rows": [["No.", "Name"]], "repeat": true},
                                   "rows": )" +
                           rows(150) + R"(}]}},
      "3": {"content": {"text": [{"value": "later %p/%P", "anchor": "tl",
                                  "font": {"name": "Helvetica", "size": 10}}]}}}})";
  const std::vector<std::string> pages = streams(json);
  // Rows of 11.56 points under a header as high: 59 in the 702 points below the table's place,
  // 61 in the 722 of a continuation page's content box, so 150 rows take pages 1 to 3; then the
  // blank page 2 and page 3 of the description.
  ASSERT_EQ(pages.size(), 5u);
  const std::vector<std::string> first = shown(pages[0]);
  EXPECT_EQ(first.front(), "page 1 of 5");
  EXPECT_NE(std::find(first.begin(), first.end(), "first 1/5"), first.end());
  EXPECT_NE(std::find(first.begin(), first.end(), "r59"), first.end());
  EXPECT_EQ(std::find(first.begin(), first.end(), "r60"), first.end());
  for (size_t i : {1u, 2u}) {
    const std::vector<std::string> s = shown(pages[i]);
    EXPECT_EQ(s.front(), "page " + std::to_string(i + 1) + " of 5");
    // The header first, at the top of the content box; the page's text boxes are not repeated.
    EXPECT_EQ(s[1], "No.");
    EXPECT_EQ(s[3], i == 1 ? "r60" : "r121");
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& t) { return t[0] == 'f'; }),
              0);
  }
  EXPECT_EQ(shown(pages[2]).end()[-2], "r150");
  EXPECT_EQ(pages[3], ""); // the blank page 2
  EXPECT_EQ(shown(pages[4]), (std::vector<std::string>{"page 5 of 5", "later 5/5"}));
  // The continuation's header stands at the top of the content box, the table's page's below the
  // table's position.
  const auto own = placesOf(pages[0], "No.");
  const auto next = placesOf(pages[1], "No.");
  ASSERT_EQ(own.size(), 1u);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_DOUBLE_EQ(own[0].first, next[0].first);
  EXPECT_DOUBLE_EQ(next[0].second - own[0].second, 20);
}

// Two tables of one page each go on to pages of their own, the first's before the second's; a
// header without "repeat" stays on the table's own page; a hidden table takes no page; a cell's
// %p prints the number of the page the cell is drawn on.
TEST(TableContinuation, EachTableItsOwnPagesInListOrder) {
  const std::string json = R"({"origin": "UpperLeft", "margin": {"width": 50}, "paper": "A6",
    "fonts": {"f": {"name": "Helvetica", "size": 10}},
    "pages": {"1": {"content": {"table": [
      {"cols": [1], "font": {"name": "$f"}, "header": {"rows": [["first"]]},
       "rows": )" + rows(40, "a") +
                           R"(, "cols": [1, 1]},
      {"cols": [1], "font": {"name": "$f"}, "hide": true, "rows": )" +
                           rows(100, "h") + R"(, "cols": [1, 1]},
      {"pos": [0, 150], "cols": [1, 1], "font": {"name": "$f"},
       "header": {"rows": [["second", "on %p"]], "repeat": true}, "rows": )" +
                           rows(40, "b") + R"(}]}}}})";
  const std::vector<std::string> pages = streams(json);
  // A6 less the margins: 322 points, 27 rows of 11.56 points. The first table: the header and
  // 26 rows, then 14 on page 2; the second 150 points down: the header and 13 rows, then the
  // header and 26 rows on page 3, the last row on page 4.
  ASSERT_EQ(pages.size(), 4u);
  auto has = [&](size_t page, const std::string& text) {
    const std::vector<std::string> s = shown(pages[page]);
    return std::find(s.begin(), s.end(), text) != s.end();
  };
  EXPECT_TRUE(has(0, "first") && has(0, "a26") && has(0, "second") && has(0, "on 1") &&
              has(0, "b13") && !has(0, "a27") && !has(0, "b14"));
  EXPECT_TRUE(has(1, "a27") && has(1, "a40") && !has(1, "first") && !has(1, "second"));
  EXPECT_TRUE(has(2, "second") && has(2, "on 3") && has(2, "b14") && has(2, "b39"));
  EXPECT_TRUE(has(3, "on 4") && has(3, "b40") && !has(3, "a40"));
  for (const std::string& p : pages) {
    EXPECT_EQ(p.find("(h1)"), std::string::npos);
  }
}

// A table whose first row does not fit below its place starts on the next page, its header
// with it; one named in a pool is completed from it and placed where the list entry says.
TEST(TableContinuation, StartsOnTheNextPageWhenNoRowFits) {
  const std::string json = R"({"origin": "UpperLeft", "margin": {"width": 50}, "paper": "A6",
    "tables": {"t": {"cols": [1, 1], "font": {"name": "Helvetica", "size": 10},
                     "header": {"rows": [["head", "er"]]}, "rows": )" +
                           rows(3) + R"(}},
    "pages": {"1": {"content": {"table": [{"name": "$t", "pos": [0, 310]}]}}}})";
  const std::vector<std::string> pages = streams(json);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(shown(pages[0]).empty());
  EXPECT_EQ(shown(pages[1]),
            (std::vector<std::string>{"head", "er", "r1", "x", "r2", "x", "r3", "x"}));
}

// The grid's outline: "x y w h re s" of the last rectangle stroked.
std::vector<double> outline(const std::string& buf) {
  static const std::regex rect("([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re s");
  std::vector<double> out;
  for (std::sregex_iterator it(buf.begin(), buf.end(), rect), end; it != end; ++it) {
    out = {std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  }
  return out;
}

// pos and the anchors place the table in the content box (50 to 545 across, 50 to 792 up);
// an anchor in the middle or at the bottom places a table that fits by its height, one that
// does not fit starts at the top.
TEST(TablePlace, PositionsAndAnchors) {
  struct Case {
    const char* what;
    std::string members;
    std::vector<double> rect; // of the outline, a line of 2 points stroked on its middle
  };
  // Three rows of 11.56 points and the grid's 2: 42.68 points high with the outline.
  const Case cases[] = {
      {"top left by default", "", {51, 750.32, 493, 40.68}},
      {"pos from the top left", R"("pos": [100, 40], "width": 200)", {151, 710.32, 198, 40.68}},
      {"width from the position to the right edge",
       R"("pos": [100, 0])",
       {151, 750.32, 393, 40.68}},
      {"dx and dy, away from the origin's sides",
       R"("pos": [100, 40], "width": 200, "dx": 5,
       "dy": 10)",
       {156, 700.32, 198, 40.68}},
      {"top centre", R"("anchor": "tc", "width": 200)", {198.5, 750.32, 198, 40.68}},
      {"centre", R"("anchor": "c", "width": 200)", {198.5, 400.66, 198, 40.68}},
      {"bottom right", R"("anchor": "br", "width": 200)", {346, 51, 198, 40.68}},
      {"bottom left, moved up", R"("anchor": "bl", "width": 200, "dy": -10)", {51, 61, 198, 40.68}},
  };
  for (const Case& c : cases) {
    const std::string json = table(R"("border": {"width": 2}, "rows": [["a"], ["b"], ["c"]])" +
                                   (std::string(c.members).empty() ? "" : ", " + c.members));
    const std::vector<std::string> pages = streams(json);
    ASSERT_EQ(pages.size(), 1u) << c.what;
    const std::vector<double> got = outline(pages[0]);
    ASSERT_EQ(got.size(), 4u) << c.what;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i], c.rect[i], 0.005) << c.what << " " << i;
    }
  }
  // A table too long for its page, anchored at the bottom, starts at the top and goes on.
  const std::vector<std::string> pages = streams(table(R"("anchor": "bl", "rows": )" + rows(100)));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(placesOf(pages[0], "r1").size(), 1u);
  EXPECT_NEAR(placesOf(pages[0], "r1")[0].second, 792 - 11.56 + 3, 0.005);
}

// In a region's part a table does not go on: one that does not fit its area fails.
TEST(TableContinuation, NoneWithoutContinuationPages) {
  auto parsed = Parse(table(R"("rows": )" + rows(100)));
  ASSERT_TRUE(parsed->description) << parsed->err.message();
  PageResolver resolver(*parsed->description, parsed->ctx.now, nullptr);
  Result<ResolvedPage> page = resolver.page(1);
  ASSERT_TRUE(page.ok());
  FontMap fm;
  Result<DrawnPage> drawn = DrawPage(std::move(*page), fm);
  ASSERT_FALSE(drawn.ok());
  EXPECT_EQ(drawn.error().message(),
            "pagrino: page 1, table 1: table does not fit its area: 64 of its 100 rows fit, and "
            "only a table of a page's content continues on further pages");
}

// A table in a region's part is drawn in its part's box, named tables found from the part out
// to the document; it does not go on to pages of its own, so one that does not fit its part
// fails, named by its part.
TEST(TableContinuation, InsideARegionsPart) {
  const std::string part = R"("regions": {"orient": "vert",
      "right": {"table": [{"name": "$narrow", "rows": ROWS}]}})";
  const std::string doc = R"("tables": {"narrow": {"cols": [1, 1],
      "font": {"name": "Helvetica", "size": 10}}})";
  const std::string fits = R"({"origin": "UpperLeft", "margin": {"width": 50},)" + doc +
                           R"(, "pages": {"1": {"content": {)" + replaced(part, "ROWS", rows(3)) +
                           "}}}}";
  const std::vector<std::string> pages = streams(fits);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::pair<double, double>> at = placesOf(pages[0], "r1");
  ASSERT_EQ(at.size(), 1u);
  EXPECT_EQ(at[0].first, 50 + 495 / 2.0); // at the left edge of the right half

  const std::string tooLong = replaced(fits, rows(3), rows(100));
  EXPECT_EQ(failure(tooLong),
            "pagrino: page 1, region right, table 1 \"$narrow\": table does not fit its area: "
            "64 of its 100 rows fit, and only a table of a page's content continues on further "
            "pages");
  EXPECT_EQ(failure(R"({"pages": {"1": {"content": {"regions": {"orient": "hor"},
      "table": [{"cols": [1], "font": {"name": "Helvetica", "size": 9}}]}}}})"),
            "pagrino: a content with \"regions\" holds nothing else: \"table\" given beside them");
}

// A cell's %P counts the pages its own width adds: in a column where "of 9" fits a line and
// "of 10" takes two, the pages are counted again with the count they come to.
TEST(TableContinuation, PageCountInCellsWithTheCountItPrints) {
  // Courier 10: 6 points a character; "of 9" is 24 points, "of 10" 30.
  const std::string json = R"({"origin": "UpperLeft", "margin": {"width": 50}, "paper": "A6",
    "pages": {"1": {"content": {"table": [{"cols": [1], "width": 27,
      "font": {"name": "Courier", "size": 10}, "rows": )" +
                           [] {
                             std::string r = "[";
                             for (int i = 0; i < 280; ++i) {
                               r += std::string(i ? "," : "") + R"(["of %P"])";
                             }
                             return r + "]";
                           }() +
                           R"(}]}}}})";
  const std::vector<std::string> pages = streams(json);
  // Courier's line is 10.55 points high, 30 lines to a page of 322 points: 280 rows of one line
  // would take 10 pages, so that "of 10" takes two lines, and 280 rows of two lines 19 pages.
  ASSERT_EQ(pages.size(), 19u);
  const std::vector<std::string> last = shown(pages.back());
  ASSERT_GE(last.size(), 2u);
  EXPECT_EQ(last[0], "of");
  EXPECT_EQ(last[1], "19");
}

// Cell text is set as a text box's column of the cell's width sets it: lines broken, aligned
// and justified, in an installed font shaped and put in reading order.
TEST(TableCells, SetAsColumnsOfTheirWidth) {
  std::ifstream in(WENDMARK_DEJAVU_SANS, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Result<PreparedFont> prepared = PrepareTrueType(bytes.str());
  ASSERT_TRUE(prepared.ok());
  FontCatalogue fonts;
  fonts.add("DejaVuSans", std::make_shared<const PreparedFont>(std::move(*prepared)));
  const std::string hebrew = "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA ABC 123";
  struct Case {
    const char* what;
    std::string font, cell, text;
    HAlignment align;
    bool rtl;
  };
  const Case cases[] = {
      {"justified lines", "Helvetica", R"({"value": "a few words that take more than one line",
        "align": "j"})",
       "a few words that take more than one line", HAlignment::AlignJustify, false},
      {"right-aligned lines", "Times-Roman",
       R"({"value": "right aligned\ntwo lines", "align": "r"})", "right aligned\ntwo lines",
       HAlignment::AlignRight, false},
      {"right to left, at the right", "DejaVuSans",
       R"({"value": ")" + hebrew + R"(", "rtl": true})", hebrew, HAlignment::AlignRight, true},
      {"Hebrew left to right", "DejaVuSans", R"(")" + hebrew + R"(")", hebrew,
       HAlignment::AlignLeft, false},
  };
  for (const Case& c : cases) {
    // One column 100 points wide, padding 4, no grid: the text's column is 92 points wide.
    const std::string json = R"({"origin": "UpperLeft", "margin": {"width": 50}, "pages": {"1":
      {"content": {"table": [{"cols": [1], "width": 100, "padding": {"width": 4},
        "font": {"name": ")" +
                             c.font + R"(", "size": 10}, "rows": [[)" + c.cell + "]]}]}}}}";
    const std::vector<std::string> pages = streams(json, &fonts);
    ASSERT_EQ(pages.size(), 1u) << c.what;
    // The same text in a text box's column of 92 points, in a font opened here.
    testing::Drawn d = testing::Draw(json, &fonts);
    TextDescriptor td;
    td.Text = c.text;
    td.FontName = c.font;
    td.FontSize = 10;
    td.HAlign = c.align;
    td.RTL = c.rtl;
    td.UserFont = d.pages->fm[c.font].User.get();
    Result<ColumnLines> lines = SetColumnLines(td, 92);
    ASSERT_TRUE(lines.ok()) << c.what;
    std::string want;
    for (const std::string& show : lines->Shows) {
      const size_t at = pages[0].find(show);
      EXPECT_NE(at, std::string::npos) << c.what << ": " << show << " in " << pages[0];
    }
    EXPECT_GE(lines->Shows.size(), 1u);
    // Each line's place across the column: right-aligned lines end at its right edge.
    if (c.align == HAlignment::AlignRight) {
      static const std::regex at("([-0-9.]+) [-0-9.]+ Td ");
      size_t i = 0;
      for (std::sregex_iterator it(pages[0].begin(), pages[0].end(), at), end; it != end; ++it) {
        ASSERT_LT(i, lines->Widths.size());
        EXPECT_NEAR(std::stod((*it)[1]) + lines->Widths[i++], 50 + 100 - 4, 0.005) << c.what;
      }
    }
  }
}

// A cell's text that cannot be set fails with the table's place, once.
TEST(TableCells, FailuresNamedByTheTable) {
  FontCatalogue fonts;
  fonts.addBuiltin("Roboto-Regular");
  const std::string marks = "a" + [] {
    std::string m;
    for (int i = 0; i < 33; ++i) {
      m += "\\u0301";
    }
    return m;
  }();
  testing::Drawn d = testing::Draw(table(R"("font": {"name": "Roboto-Regular", "size": 10},
                          "rows": [["a", ")" +
                                         marks + R"("]])"),
                                   &fonts);
  ASSERT_FALSE(d.pages.ok());
  EXPECT_EQ(d.pages.error().message(), "pagrino: page 1, table 1: 33 combining marks follow "
                                       "U+0061; at most 32 may follow one character");
  d = testing::Draw(
      table(R"("rows": [["%t"]])", R"("timestamp": ")" + std::string(1100, 'x') + "\""));
  ASSERT_FALSE(d.pages.ok());
  EXPECT_EQ(d.pages.error().message(), "pagrino: page 1, table 1: the timestamp layout for %t "
                                       "is 1100 bytes long; it may have at most 1024");
}

// A character a cell's font cannot show is named once a page for the table's font.
TEST(TableCells, CharactersTheFontCannotShow) {
  testing::Drawn d =
      testing::Draw(table(R"("rows": [["\u4E2D", "\u4E2D\u6587"], ["\u6587", "b"]])"));
  ASSERT_TRUE(d.pages.ok()) << d.pages.error().message();
  EXPECT_EQ(d.pages->warnings,
            std::vector<std::string>{"pagrino: page 1: Helvetica cannot show U+4E2D, U+6587"});
}

} // namespace
} // namespace pagrino
