/*
 * Compares the PDF text operators made from shaped lines with exact strings, at font size 10. Each
 * case pairs a hand-built line with its expected operators, and all share one small font whose
 * widths decide when a plain Tj is enough and when a TJ adjustment is needed.
 */
#include "composer/layout/glyphRun.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino {
namespace {

using truetype::ActualText;
using truetype::Glyph;
using truetype::ShapedLine;

// 1000 units per em; glyph 1 is 500 wide, 2 is 600, 3 (a mark) 200, 4 is 0.
PreparedFont font() {
  PreparedFont f;
  f.unitsPerEm = 1000;
  // The index is the glyph number. Glyph 9 of the last case lies past the end and counts as 0
  // wide, so its advance of 100 becomes an adjustment of -100.
  f.advanceWidths = {250, 500, 600, 200, 0};
  return f;
}

// A glyph is given as number, advance, x offset and y offset; an actual text as first glyph, glyph
// count and characters.
ShapedLine line(std::vector<Glyph> glyphs, std::vector<ActualText> actual = {}) {
  ShapedLine l;
  l.glyphs = std::move(glyphs);
  l.actualTexts = std::move(actual);
  return l;
}

TEST(GlyphRun, Operators) {
  struct Case {
    const char* what;
    ShapedLine line;
    std::string want;
  };
  const Case cases[] = {
      {"empty line", line({}), "<> Tj "},
      {"widths alone", line({{1, 500, 0, 0}, {2, 600, 0, 0}}), "<00010002> Tj "},
      {"kerning moves the next glyph left", line({{1, 450, 0, 0}, {2, 600, 0, 0}, {1, 500, 0, 0}}),
       "[<0001> 50.00 <00020001>] TJ "},
      {"wider than the glyph", line({{1, 520, 0, 0}, {2, 600, 0, 0}}),
       "[<0001> -20.00 <0002>] TJ "},
      {"a first glyph moved right", line({{1, 500, 30, 0}, {2, 600, 0, 0}}),
       "[-30.00 <0001> 30.00 <0002>] TJ "},
      // A mark without advance, drawn 250 units back and 300 up from the pen (3 points at
      // size 10), then the text rise goes back to 0.
      {"a mark", line({{1, 500, 0, 0}, {3, 0, -250, 300}, {2, 600, 0, 0}}),
       "<0001> Tj 3.00 Ts [250.00 <0003>] TJ 0.00 Ts [-50.00 <0002>] TJ "},
      {"a mark at the end", line({{1, 500, 0, 0}, {3, 0, -250, 300}}),
       "<0001> Tj 3.00 Ts [250.00 <0003>] TJ 0.00 Ts "},
      {"text carried by marked content",
       line({{1, 500, 0, 0}, {2, 600, 0, 0}, {1, 500, 0, 0}}, {{1, 1, U"\u00e9"}}),
       "<0001> Tj /Span <</ActualText <FEFF00E9>>> BDC <0002> Tj EMC <0001> Tj "},
      {"marked content over two glyphs, a character above U+FFFF",
       line({{2, 600, 0, 0}, {1, 500, 0, 0}}, {{0, 2, U"\U0001F600"}}),
       "/Span <</ActualText <FEFFD83DDE00>>> BDC <00020001> Tj EMC "},
      {"a glyph the font has no width for", line({{9, 100, 0, 0}, {1, 500, 0, 0}}),
       "[<0009> -100.00 <0001>] TJ "},
  };
  const PreparedFont f = font();
  for (const Case& c : cases) {
    // In TJ a positive number moves left: width 500 less advance 450 gives 50.00.
    EXPECT_EQ(GlyphRunOperators(c.line, f, 10), c.want) << c.what;
  }
}

} // namespace
} // namespace pagrino
