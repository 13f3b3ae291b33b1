// Lines that flow: Unicode's line breaking, columns and their alignments, justification, soft
// hyphens, the lines of an anchored block too wide for the page, and bidirectional order.
#include "composer/layout/bidi.h"
#include "composer/layout/lineBreak.h"
#include "composer/layout/textLayout.h"
#include "composer/pageFonts/standardFonts.h"
#include "fonts/builtinFont.h"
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

std::string breaksOf(std::u32string_view text) {
  // "|" where a line may break, "!" where it must, between the characters.
  const std::vector<BreakAction> b = LineBreaks(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0) {
      out += b[i] == BreakAction::Allowed ? "|" : b[i] == BreakAction::Mandatory ? "!" : "";
    }
    out += text[i] < 128 ? static_cast<char>(text[i]) : '*';
  }
  return out;
}

TEST(LineBreaks, Opportunities) {
  struct Case {
    std::u32string text;
    const char* want;
  };
  const Case cases[] = {
      {U"two words", "two |words"},
      {U"a\nb", "a\n!b"},
      {U"well-known", "well-|known"},
      {U"$(12.35) off", "$(12.35) |off"},
      {U"e.g. this", "e.g. |this"},
      {U"soft\u00ADhyphen", "soft*|hyphen"},
      {U"no\u00A0break", "no*break"},
      {U"(open) [x]", "(open) |[x]"},
      {U"\u6F22\u5B57", "*|*"},                               // ideographs break between each other
      {U"e\u0301e", "e*e"},                                   // never before a combining mark
      {U"\U0001F1EC\U0001F1E7\U0001F1EC\U0001F1E7", "**|**"}, // flags pair up
      {U"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(breaksOf(c.text), c.want);
  }
  EXPECT_EQ(LineBreaks(U"ab").back(), BreakAction::Mandatory);
  EXPECT_TRUE(ExtendsCluster(0x301));
  EXPECT_TRUE(ExtendsCluster(0x200D));
  EXPECT_FALSE(ExtendsCluster('a'));
}

// Every case of the Unicode Character Database's own test of the algorithm.
TEST(LineBreaks, UnicodeConformanceTest) {
  std::ifstream in(WENDMARK_UCD_DIR "/auxiliary/LineBreakTest.txt");
  ASSERT_TRUE(in) << "no LineBreakTest.txt (Debian's unicode-data)";
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    const std::string body = line.substr(0, line.find('#'));
    std::istringstream fields(body);
    std::string tok;
    std::u32string text;
    std::vector<bool> want; // before each character, and at the end
    while (fields >> tok) {
      if (tok == "\xC3\x97") { // ×
        want.push_back(false);
      } else if (tok == "\xC3\xB7") { // ÷
        want.push_back(true);
      } else {
        text += static_cast<char32_t>(std::stoul(tok, nullptr, 16));
      }
    }
    if (text.empty()) {
      continue;
    }
    ++cases;
    const std::vector<BreakAction> got = LineBreaks(text);
    for (size_t i = 1; i < text.size(); ++i) {
      ASSERT_EQ(got[i] != BreakAction::None, want[i]) << line;
    }
  }
  EXPECT_GT(cases, 7000);
}

// Helvetica 10 in a column: "a" is 5.56 points wide, "b" 5.56, "c" 5.00, a space 2.78, a
// hyphen 3.33. "aaa bbb" is 36.14 points, "ccc" 15.00.
struct Shown {
  double tw, x, y;
  std::string text;
};

std::vector<Shown> shownLines(const std::string& buf) {
  static const std::regex re(
      R"(BT (\S+) Tw \S+ \S+ \S+ RG \S+ \S+ \S+ rg (\S+) (\S+) Td 0 Tr \((.*?)\) Tj ET )");
  std::vector<Shown> out;
  for (std::sregex_iterator it(buf.begin(), buf.end(), re), end; it != end; ++it) {
    out.push_back(Shown{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), (*it)[4]});
  }
  return out;
}

TextDescriptor helvetica(std::string text, HAlignment ha) {
  TextDescriptor td;
  td.Text = std::move(text);
  td.FontName = "Helvetica";
  td.FontKey = "F0";
  td.FontSize = 10;
  td.HAlign = ha;
  td.VAlign = VAlignment::AlignBaseline;
  td.X = 100;
  td.Y = 500;
  return td;
}

const Rectangle kPage = Rect(0, 0, 595, 842);

TEST(Columns, LinesPositionsAndWordSpacing) {
  using H = HAlignment;
  struct Case {
    const char* what;
    std::string text;
    double width;
    H align;
    std::vector<Shown> want; // x relative to the column's left edge
  };
  const Case cases[] = {
      {"left", "aaa bbb ccc", 40, H::AlignLeft, {{0, 0, 0, "aaa bbb"}, {0, 0, 0, "ccc"}}},
      {"centred",
       "aaa bbb ccc",
       40,
       H::AlignCenter,
       {{0, 1.93, 0, "aaa bbb"}, {0, 12.5, 0, "ccc"}}},
      {"right", "aaa bbb ccc", 40, H::AlignRight, {{0, 3.86, 0, "aaa bbb"}, {0, 25, 0, "ccc"}}},
      // Filled by word spacing but for the last line of each paragraph.
      {"justified",
       "aaa bbb ccc\nddd",
       40,
       H::AlignJustify,
       {{3.86, 0, 0, "aaa bbb"}, {0, 0, 0, "ccc"}, {0, 0, 0, "ddd"}}},
      {"justified, one word a line",
       "aaa bbb",
       20,
       H::AlignJustify,
       {{0, 0, 0, "aaa"}, {0, 0, 0, "bbb"}}},
      // Spaces at a break are not shown and take no room.
      {"spaces at the break",
       "aaa     bbb",
       20,
       H::AlignRight,
       {{0, 3.32, 0, "aaa"}, {0, 3.32, 0, "bbb"}}},
      {"soft hyphen at the break",
       "aaa\xC2\xAD"
       "bbb",
       25,
       H::AlignLeft,
       {{0, 0, 0, "aaa-"}, {0, 0, 0, "bbb"}}},
      {"soft hyphen inside a line",
       "aaa\xC2\xAD"
       "bbb",
       40,
       H::AlignLeft,
       {{0, 0, 0, "aaabbb"}}},
      // A word wider than the column is cut between its characters.
      {"long word",
       "aaaaaaa",
       20,
       H::AlignLeft,
       {{0, 0, 0, "aaa"}, {0, 0, 0, "aaa"}, {0, 0, 0, "a"}}},
      // Base direction right to left: Latin keeps its order, the line starts at the right.
      {"rtl, justified last line",
       "aaa bbb ccc",
       40,
       H::AlignJustify,
       {{3.86, 0, 0, "aaa bbb"}, {0, 25, 0, "ccc"}}},
  };
  for (const Case& c : cases) {
    TextDescriptor td = helvetica(c.text, c.align);
    td.RTL = std::string(c.what).rfind("rtl", 0) == 0;
    std::string buf;
    Result<Rectangle> r = WriteColumn(buf, kPage, c.width, td);
    ASSERT_TRUE(r.ok()) << c.what;
    // The column spans from x to x + width whatever the alignment.
    EXPECT_NEAR(r->LL.X, 100, 1e-9) << c.what;
    EXPECT_NEAR(r->UR.X, 100 + c.width, 1e-9) << c.what;
    const std::vector<Shown> got = shownLines(buf);
    ASSERT_EQ(got.size(), c.want.size()) << c.what << ": " << buf;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.want[i].text) << c.what << " line " << i;
      EXPECT_NEAR(got[i].tw, c.want[i].tw, 0.006) << c.what << " line " << i;
      EXPECT_NEAR(got[i].x, c.want[i].x, 0.006) << c.what << " line " << i;
      if (i > 0) {
        EXPECT_NEAR(got[i - 1].y - got[i].y, LineHeight("Helvetica", 10), 0.006) << c.what;
      }
    }
  }
}

// A long paragraph: every line fits, no line could take the next word, and justified lines
// end exactly at the column's right edge.
TEST(Columns, JustifiedParagraphFillsTheColumn) {
  const std::string text =
      "Every composer a user would pick instead wraps and justifies text and draws boxes and "
      "rules. The same missing line breaking puts real organisations off the cover sheet, "
      "which is why a column breaks its text where the rules of Unicode allow it.";
  const double width = 180;
  std::string buf;
  ASSERT_TRUE(WriteColumn(buf, kPage, width, helvetica(text, HAlignment::AlignJustify)).ok());
  const std::vector<Shown> got = shownLines(buf);
  ASSERT_GT(got.size(), 3u);
  std::string joined;
  for (size_t i = 0; i < got.size(); ++i) {
    const double w = GlyphSpaceWidth(got[i].text, "Helvetica") * 10 / 1000.0;
    const auto spaces =
        static_cast<double>(std::count(got[i].text.begin(), got[i].text.end(), ' '));
    EXPECT_LE(w, width) << got[i].text;
    if (i + 1 < got.size()) {
      EXPECT_NEAR(w + got[i].tw * spaces, width, 0.01 * spaces + 1e-9) << got[i].text;
      const std::string next = got[i + 1].text.substr(0, got[i + 1].text.find(' '));
      EXPECT_GT(GlyphSpaceWidth(got[i].text + " " + next, "Helvetica") * 10 / 1000.0, width);
    } else {
      EXPECT_EQ(got[i].tw, 0);
    }
    joined += (i > 0 ? " " : "") + got[i].text;
  }
  EXPECT_EQ(joined, text);
}

// The cover sheet: Helvetica 14 anchored left in [70 70 525 772], crop box [10 10 585 832].
TextDescriptor sheetText(std::string text) {
  TextDescriptor td;
  td.Text = std::move(text);
  td.FontName = "Helvetica";
  td.FontKey = "F0";
  td.FontSize = 14;
  td.Dy = 200;
  return td;
}

TEST(AnchoredBlocks, LinesTooWideForThePageAreBroken) {
  const Rectangle area = Rect(70, 70, 525, 772);
  const Rectangle crop = Rect(10, 10, 585, 832);
  // 77 characters, 660 points: the edge correction would start it at x = -135.
  const std::string longName =
      "NHS BATH AND NORTH EAST SOMERSET, SWINDON AND WILTSHIRE INTEGRATED CARE BOARD";
  // 487 points: wider than the area, but the correction keeps it on the page.
  const std::string wideName = "BIRMINGHAM AND SOLIHULL MENTAL HEALTH NHS FOUNDATION TRUST";
  ASSERT_GT(GlyphSpaceWidth(longName, "Helvetica") * 14 / 1000.0, 515);
  const double wide = GlyphSpaceWidth(wideName, "Helvetica") * 14 / 1000.0;
  ASSERT_GT(wide, 455);
  ASSERT_LT(wide, 515);

  for (const std::string& text :
       {wideName + "\nLEEDS\nLS9 7TF", std::string("LEEDS\nLS9 7TF"), wideName}) {
    std::string with, without;
    ASSERT_TRUE(WriteMultiLineAnchored(with, area, Anchor::Left, sheetText(text), crop).ok());
    ASSERT_TRUE(WriteMultiLineAnchored(without, area, Anchor::Left, sheetText(text)).ok());
    EXPECT_EQ(with, without) << "kept byte for byte: " << text;
  }

  std::string buf;
  Result<Rectangle> r =
      WriteMultiLineAnchored(buf, area, Anchor::Left, sheetText(longName + "\nCHIPPENHAM"), crop);
  ASSERT_TRUE(r.ok());
  const std::vector<Shown> got = shownLines(buf);
  ASSERT_EQ(got.size(), 3u) << buf;
  EXPECT_EQ(got[0].text, "NHS BATH AND NORTH EAST SOMERSET, SWINDON AND");
  EXPECT_EQ(got[1].text, "WILTSHIRE INTEGRATED CARE BOARD");
  EXPECT_EQ(got[2].text, "CHIPPENHAM");
  EXPECT_NEAR(r->LL.X, 70, 1e-9);
  EXPECT_LE(r->UR.X, 525);
  for (const Shown& s : got) {
    EXPECT_EQ(s.tw, 0);
    EXPECT_EQ(s.x, 0);
  }
}

// The lines a table cell is set in: the short cut for one line of plain text in a standard font
// gives what the line breaker gives (a space at the end takes the breaker's way, and drops it),
// and heights count lines.
TEST(ColumnLines, PlainLinesAsTheBreakerSetsThem) {
  const char* texts[] = {"Amelia Smith", "1,234.56",       "(brackets) and \\ backslash",
                         "a  b",         " leading space", "x",
                         "2026-01-01"};
  for (const char* text : texts) {
    for (double width : {200.0, 40.0, 12.0}) {
      TextDescriptor plain = helvetica(text, HAlignment::AlignLeft);
      TextDescriptor broken = helvetica(std::string(text) + " ", HAlignment::AlignLeft);
      Result<ColumnLines> a = SetColumnLines(plain, width);
      Result<ColumnLines> b = SetColumnLines(broken, width);
      ASSERT_TRUE(a.ok() && b.ok());
      SCOPED_TRACE(std::string(text) + " in " + std::to_string(width));
      EXPECT_EQ(a->Shows, b->Shows);
      EXPECT_EQ(a->Widths, b->Widths);
      EXPECT_EQ(a->Spaces, b->Spaces);
      EXPECT_EQ(a->Justify, b->Justify);
      EXPECT_EQ(a->LineHeight, b->LineHeight);
      EXPECT_EQ(a->Descent, b->Descent);
      Result<double> ha = ColumnHeight(plain, width);
      Result<double> hb = ColumnHeight(broken, width);
      ASSERT_TRUE(ha.ok() && hb.ok());
      EXPECT_EQ(*ha, *hb);
      EXPECT_EQ(*ha, a->LineHeight * static_cast<double>(a->Shows.size()));
    }
  }
  // Helvetica 10: 11.56 points a line; "Amelia Smith" is 58.90 points wide.
  TextDescriptor td = helvetica("Amelia Smith", HAlignment::AlignLeft);
  EXPECT_DOUBLE_EQ(*ColumnHeight(td, 58.9), 11.56);
  EXPECT_EQ(SetColumnLines(td, 58.9)->Widths, std::vector<double>{58.9});
  EXPECT_DOUBLE_EQ(*ColumnHeight(td, 58.89), 2 * 11.56);
  EXPECT_EQ(SetColumnLines(td, 58.89)->Shows,
            (std::vector<std::string>{"(Amelia) Tj ", "(Smith) Tj "}));
  td.Text = "";
  EXPECT_EQ(*ColumnHeight(td, 60), 0);
  EXPECT_TRUE(SetColumnLines(td, 60)->Shows.empty());
  td.Text = "two\\nlines"; // the two characters that stand for a line feed
  EXPECT_EQ(SetColumnLines(td, 60)->Shows.size(), 2u);
}

// Installed fonts: the runs of each line in drawing order, each shaped in its direction.
std::unique_ptr<truetype::Font> openFont(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  auto prepared = path.empty() ? PrepareTrueType(BuiltinFontProgram()) : PrepareTrueType(s.str());
  EXPECT_TRUE(prepared.ok()) << path;
  if (!prepared.ok()) {
    return nullptr;
  }
  auto font = truetype::Font::Open(std::make_shared<const PreparedFont>(std::move(*prepared)));
  EXPECT_TRUE(font.ok());
  return font.ok() ? std::move(*font) : nullptr;
}

std::vector<uint16_t> glyphIds(const std::string& show) {
  std::vector<uint16_t> ids;
  static const std::regex hex("<([0-9A-F]*)>");
  for (std::sregex_iterator it(show.begin(), show.end(), hex), end; it != end; ++it) {
    const std::string h = (*it)[1];
    for (size_t i = 0; i + 4 <= h.size(); i += 4) {
      ids.push_back(static_cast<uint16_t>(std::stoul(h.substr(i, 4), nullptr, 16)));
    }
  }
  return ids;
}

// The text of each glyph drawn, left to right.
std::u32string drawnText(truetype::Font& font, const std::string& buf) {
  std::u32string out;
  for (uint16_t g : glyphIds(buf)) {
    out += font.textOf(g);
  }
  return out;
}

TEST(Bidi, RunsInDrawingOrder) {
  auto dejaVu = openFont(WENDMARK_DEJAVU_SANS);
  ASSERT_NE(dejaVu, nullptr);
  struct Case {
    std::string text;
    bool rtl;
    std::u32string drawn;
  };
  const Case cases[] = {
      // Hebrew from its last letter, Latin and numbers in their reading order.
      {"\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA ABC 123", false,
       U"\u05EA\u05D9\u05E8\u05D1\u05E2 ABC 123"},
      {"\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA ABC 123", true,
       U"ABC 123 \u05EA\u05D9\u05E8\u05D1\u05E2"},
      // A Hebrew word inside a Latin line.
      {"a \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D b", false, U"a \u05DD\u05D5\u05DC\u05E9 b"},
      {"Right to left box", true, U"Right to left box"},
  };
  for (const Case& c : cases) {
    TextDescriptor td = helvetica(c.text, HAlignment::AlignLeft);
    td.FontName = "DejaVuSans";
    td.UserFont = dejaVu.get();
    td.RTL = c.rtl;
    std::string buf;
    ASSERT_TRUE(WriteColumn(buf, kPage, 0, td).ok());
    EXPECT_EQ(drawnText(*dejaVu, buf), c.drawn) << c.text;
  }
  // Arabic with a number: the number keeps its order at the line's left end.
  TextDescriptor td = helvetica("\xD8\xA7\xD9\x84\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 "
                                "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85 123",
                                HAlignment::AlignLeft);
  td.FontName = "DejaVuSans";
  td.UserFont = dejaVu.get();
  std::string buf;
  ASSERT_TRUE(WriteColumn(buf, kPage, 0, td).ok());
  const std::u32string drawn = drawnText(*dejaVu, buf);
  EXPECT_EQ(drawn.substr(0, 4), U"123 ") << buf;
  EXPECT_EQ(drawn.back(), U'\u0627'); // the first letter, alef, at the right end

  // The standard fonts: no letter reversed, brackets mirrored in right-to-left runs.
  EXPECT_EQ(VisualRuns(U"abc", true).size(), 1u);
  EXPECT_FALSE(VisualRuns(U"abc", true)[0].rtl);
  EXPECT_EQ(Mirrored(U'('), U')');
  EXPECT_EQ(Mirrored(U'a'), U'a');
}

// Justified lines in an installed font fill the column by glyph positions: the glyphs' widths
// less the TJ adjustments add up to the column's width.
TEST(Columns, InstalledFontJustifiedByGlyphPositions) {
  auto roboto = openFont("");
  ASSERT_NE(roboto, nullptr);
  TextDescriptor td = helvetica("aaa bbb ccc ddd eee fff", HAlignment::AlignJustify);
  td.FontName = "Roboto-Regular";
  td.UserFont = roboto.get();
  const double width = 60;
  std::string buf;
  ASSERT_TRUE(WriteColumn(buf, kPage, width, td).ok());
  static const std::regex lineRe(R"(Td 0 Tr (.*?)ET )");
  const PreparedFont& f = roboto->prepared();
  std::vector<double> widths;
  for (std::sregex_iterator it(buf.begin(), buf.end(), lineRe), end; it != end; ++it) {
    const std::string show = (*it)[1];
    double units = 0;
    for (uint16_t g : glyphIds(show)) {
      units += f.advanceWidths[g];
    }
    static const std::regex num(R"((?:^|[\s\[>])(-?\d+\.\d+)(?=[\s<\]]))");
    const std::string inArray = show.find('[') != std::string::npos ? show : "";
    for (std::sregex_iterator n(inArray.begin(), inArray.end(), num), e; n != e; ++n) {
      units -= std::stod((*n)[1]) * f.unitsPerEm / 1000;
    }
    widths.push_back(units * 10 / f.unitsPerEm);
  }
  ASSERT_GE(widths.size(), 2u) << buf;
  for (size_t i = 0; i + 1 < widths.size(); ++i) {
    EXPECT_NEAR(widths[i], width, 0.02) << "line " << i << ": " << buf;
  }
  EXPECT_LT(widths.back(), width);
}

} // namespace
} // namespace pagrino

namespace pagrino {
namespace {

// Padding and border enclose the lines; the background fills the padding, the border is
// stroked inside the box's edge with its line join.
TEST(Frames, PaddingBorderAndBackground) {
  TextDescriptor plain = helvetica("aaa", HAlignment::AlignLeft);
  std::string buf;
  Result<Rectangle> inner = WriteColumn(buf, kPage, 0, plain);
  ASSERT_TRUE(inner.ok());

  TextDescriptor td = plain;
  td.MTop = 1, td.MRight = 2, td.MBot = 3, td.MLeft = 4;
  td.BorderWidth = 2;
  td.BorderCol = SimpleColor{1, 0, 0};
  td.BorderStyle = LineJoinStyle::Round;
  td.BackgroundCol = SimpleColor{0, 0, 1};
  buf.clear();
  Result<Rectangle> outer = WriteColumn(buf, kPage, 0, td);
  ASSERT_TRUE(outer.ok());
  EXPECT_NEAR(outer->LL.X, inner->LL.X - 6, 1e-9);
  EXPECT_NEAR(outer->UR.X, inner->UR.X + 4, 1e-9);
  EXPECT_NEAR(outer->LL.Y, inner->LL.Y - 5, 1e-9);
  EXPECT_NEAR(outer->UR.Y, inner->UR.Y + 3, 1e-9);
  const double w = outer->Width(), h = outer->Height();
  auto num = [](double v) {
    std::string s;
    AppendFixed(s, v, 2);
    return s;
  };
  // The background over the whole box, then the border on the middle of its width.
  const std::string fill =
      "q 0.00 0.00 1.00 RG 0.00 0.00 1.00 rg 0.00 0.00 " + num(w) + " " + num(h) + " re B Q ";
  const std::string border =
      "q 2.00 w 1.00 0.00 0.00 RG 1 j 1.00 1.00 " + num(w - 2) + " " + num(h - 2) + " re s Q ";
  const size_t f = buf.find(fill), b = buf.find(border), text = buf.find("(aaa) Tj");
  ASSERT_NE(f, std::string::npos) << buf;
  ASSERT_NE(b, std::string::npos) << buf;
  EXPECT_LT(f, b);
  EXPECT_LT(b, text);
  // The line keeps its place: the box moved out by padding and border.
  EXPECT_NE(buf.find(" rg 6.00 "), std::string::npos) << buf;
}

} // namespace
} // namespace pagrino
