/*
 * Checks the path of a text from its raw value to PDF operators: placeholders are expanded, the
 * result is split into lines, and the lines are written as a block whose bytes and bounding box
 * are compared with worked values. Most block tests build a descriptor with coverText or
 * robotoText, pass it through writeLeft, and compare the buffer with strings assembled by line,
 * glyphLine and block. Many of these comparisons are byte for byte, so a changed space, number of
 * decimals or operator order fails them even when the page would look the same. Boxes are compared
 * as unrounded numbers, which catches errors that the two decimals of the stream would hide.
 */
#include "composer/layout/textLayout.h"

#include "base/clock.h"
#include "base/version.h"
#include "composer/layout/placeholders.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace pagrino {
namespace {

// 14 March 2026, 15:09:26, one hour east of UTC.
const platform::LocalTime kNow{2026, 3, 14, 15, 9, 26, 535897932, 3600};

TEST(Text, Placeholders) {
  struct Case {
    const char* in;
    int page, count;
    const char* want;
  };
  // A percent sign that starts no known placeholder is dropped and the character after it is kept,
  // so "100% sure" loses only the sign. Pairs are taken from the left: in "%%%p" the first two
  // signs give "%" and the remaining "%p" gives the page, hence "%2".
  const Case cases[] = {
      {"Page %p of %P", 1, 1, "Page 1 of 1"},
      {"Page %p of %P", 3, 12, "Page 3 of 12"},
      {"50%", 1, 1, "50"},
      {"50%%", 1, 1, "50%"},
      // "%%" is a whole escape: a doubled text prints as it stands.
      {"%%p", 7, 1, "%p"},
      {"%%%", 1, 1, "%"},
      {"%%%p", 2, 1, "%2"},
      {"%%%%p %%t %%v 100%% Care", 2, 1, "%%p %t %v 100% Care"},
      {"100% sure", 1, 1, "100 sure"},
      {"%x%", 1, 1, "x"},
      {"%", 1, 1, ""},
      {"", 1, 1, ""},
      {"ver %v", 1, 1, "ver v0.9.0 dev"},
      {"caf\xC3\xA9 %p", 1, 1, "caf\xC3\xA9 1"},
  };
  for (const Case& c : cases) {
    // The layout "%Y" has no effect in these cases, since none of them contains a live %t; "%%t"
    // is an escaped sign followed by a plain letter.
    EXPECT_EQ(*ExpandPlaceholders(c.in, "%Y", kNow, c.page, c.count), c.want) << c.in;
  }
  // Ties %v to the constant, while the table above spells the label out. A new version label
  // therefore needs that row edited too.
  EXPECT_EQ(*ExpandPlaceholders("%v", "", kNow, 1, 1), kVersionLabel);
  // %t: the moment of the run in the given layout.
  EXPECT_EQ(*ExpandPlaceholders("(%t)", "%Y-%m-%d %H:%M", kNow, 1, 1), "(2026-03-14 15:09)");
}

// %t may use a layout of at most 1024 bytes, and a value expands to at most eight times its
// length or 1 MiB, whichever is more: a long layout used many times is a failure at once, not
// gigabytes. Long values whose placeholders stay within that expand as before.
TEST(Text, PlaceholderExpansionIsBounded) {
  auto times = [](std::string_view piece, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) {
      out += piece;
    }
    return out;
  };
  const std::string layout1024 = times("%Y", 512); // 2048 bytes once formatted
  const std::string mib = std::to_string(size_t{1} << 20);
  struct Case {
    const char* what;
    std::string value, layout;
    int page;
    std::string error; // "" when it expands
    size_t length = 0; // of the expanded text
  };
  // The rows sit on both sides of each limit. 512 times %t at 2048 bytes is exactly 1048576 bytes
  // and passes; one more %p adds a single byte and fails. For longer values the factor of eight
  // counts: 2 MiB of "%t" may grow to 16 MiB, but 19 bytes for each of the 1048576 timestamps
  // would need 19 MiB. Two million "%p" with a six-digit page give 12 MiB from a 4 MiB value, well
  // within its 32 MiB. A layout that is too long matters only when the value uses %t.
  const Case cases[] = {
      {"a layout of 1024 bytes", "%t", layout1024, 1, "", 2048},
      {"a layout of 1025 bytes", "%t", layout1024 + "x", 1,
       "pagrino: the timestamp layout for %t is "
       "1025 bytes long; it may have at most 1024"},
      {"a long layout unused", "%p", times("x", 1 << 20), 1, "", 1},
      {"1 MiB of %t", times("%t", 512), layout1024, 1, "", size_t{1} << 20},
      {"past 1 MiB", times("%t", 512) + "%p", layout1024, 1,
       "pagrino: the text's placeholders expand it past " + mib + " bytes"},
      {"a megabyte layout used 200 times", times("%t", 200), times("%Y", 500000), 1,
       "pagrino: the timestamp layout for %t is 1000000 bytes long; it may have at most 1024"},
      {"4 MiB of text", times("x", 4 << 20) + "%p", "", 9, "", (size_t{4} << 20) + 1},
      {"page numbers in a long text", times("%p", 2 << 20), "", 100000, "", size_t{12} << 20},
      {"past eight times the value", times("%t", 1 << 20), "%Y-%m-%d %H:%M:%S", 1,
       "pagrino: the text's placeholders expand it past " + std::to_string(size_t{16} << 20) +
           " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::string> out = ExpandPlaceholders(c.value, c.layout, kNow, c.page, 1);
    // The messages are compared whole, because an overlong layout and an overlong result are
    // different failures: the megabyte layout used 200 times must be reported as the former. On
    // success only the length is compared, as the texts run to megabytes.
    if (c.error.empty()) {
      ASSERT_TRUE(out.ok()) << out.error().message();
      EXPECT_EQ(out->size(), c.length);
    } else {
      ASSERT_FALSE(out.ok());
      EXPECT_EQ(out.error().message(), c.error);
    }
  }
}

TEST(Text, SplitMultilineStr) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string in;
    Lines want;
  };
  // A line feed ends a line rather than separating two, so "A\n" is one line, "A\n\n" is two and
  // "\n" is one empty line, while empty text has no lines at all. A backslash does not escape
  // another one: in a, backslash, backslash, n, b the second backslash and the n form the break
  // and the first stays in the text. A carriage return stays at the end of its line.
  const Case cases[] = {
      {"", {}},
      {"A", {"A"}},
      {"A\nB", {"A", "B"}},
      {"A\\nB", {"A", "B"}},
      {"A\n\nB", {"A", "", "B"}},
      {"A\n", {"A"}},
      {"A\n\n", {"A", ""}},
      {"\nA", {"", "A"}},
      {"\n", {""}},
      {"A\r\nB", {"A\r", "B"}},
      {"a\\\\nb", {"a\\", "b"}},
      {"a\\", {"a\\"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitMultilineStr(c.in), c.want) << c.in;
  }
}

// The cover sheet's text box: Helvetica 14 in black as "F0", raised 200 points, in the
// content box of an A4 page with margin 60.
const Rectangle kArea = Rect(70, 70, 525, 772);

// The 200 points are an offset from the anchor's position, so tests that want the plain anchor
// position must set Dy back to 0.
TextDescriptor coverText(std::string text) {
  TextDescriptor td;
  td.Text = std::move(text);
  td.FontName = "Helvetica";
  td.FontKey = "F0";
  td.FontSize = 14;
  td.Dy = 200;
  return td;
}

struct Written {
  std::string buf;
  Rectangle box;
};

// Despite its name it takes any anchor; left is only the default. A failed write is recorded as a
// test failure and leaves the box at its default, so the caller's own comparisons still run
// afterwards.
Written writeLeft(TextDescriptor td, Anchor a = Anchor::Left) {
  Written w;
  Result<Rectangle> r = WriteMultiLineAnchored(w.buf, kArea, a, std::move(td));
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
  if (r.ok()) {
    w.box = *r;
  }
  return w;
}

// The position is relative to the lower left corner of the block, not to the page. The bytes must
// be given as they stand in the stream, already escaped and in the font's one-byte encoding, since
// nothing is converted here.
std::string line(const std::string& td, const std::string& bytes) {
  return "BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg " + td + " Td 0 Tr (" + bytes + ") Tj ET ";
}

// The matrix is the identity, so this fits unrotated blocks only; cm holds the block's lower left
// corner with five decimals. The lines must end in a space, because the closing Q follows them
// directly.
std::string block(const std::string& cm, const std::string& lines) {
  return "q BT /F0 14.00 Tf ET 1.00000 0.00000 0.00000 1.00000 " + cm + " cm " + lines + "Q ";
}

TEST(WriteColumn, WorkedExampleFourLines) {
  Written w = writeLeft(coverText("LEEDS TEACHING HOSPITALS NHS TRUST\nST. JAMES'S UNIVERSITY "
                                  "HOSPITAL\nLEEDS\nLS9 7TF"));
  // The last baseline is 4 above the block's bottom and each line above it adds 16.184: 4, 20.184,
  // 36.368 and 52.552, printed with two decimals. The first baseline is thus at 588.448 + 52.552 =
  // 641 on the page, and the top at 588.448 + 4 * 16.184 = 653.184.
  EXPECT_EQ(w.buf, block("70.00000 588.44800",
                         line("0.00 52.55", "LEEDS TEACHING HOSPITALS NHS TRUST") +
                             line("0.00 36.37", "ST. JAMES'S UNIVERSITY HOSPITAL") +
                             line("0.00 20.18", "LEEDS") + line("0.00 4.00", "LS9 7TF")));
  EXPECT_NEAR(w.box.LL.X, 70, 1e-9);
  EXPECT_NEAR(w.box.LL.Y, 588.448, 1e-9);
  EXPECT_NEAR(w.box.UR.Y, 653.184, 1e-9);
  EXPECT_LT(w.box.UR.X, 525);
}

TEST(WriteColumn, GoldenBlocks) {
  struct Case {
    const char* name;
    std::string text;
    std::string want;
  };
  // Characters the encoding lacks become spaces, as the first and last letters of "lodz" do, while
  // a byte that is not valid UTF-8 goes through unchanged. Some literals are split after a hex
  // escape because a following hex digit, such as the 5 after the euro sign, would otherwise be
  // read as part of the escape. The wide rows follow from 13.216 points for each W: 525 - 35 *
  // 13.216 = 62.44, and 525 - 40 * 13.216 = -3.64.
  const Case cases[] = {
      {"one line", "A", block("70.00000 613.00000", line("0.00 4.00", "A"))},
      {"two lines", "NHS\nLEEDS",
       block("70.00000 604.81600", line("0.00 20.18", "NHS") + line("0.00 4.00", "LEEDS"))},
      {"backslash n", "NHS\\nLEEDS",
       block("70.00000 604.81600", line("0.00 20.18", "NHS") + line("0.00 4.00", "LEEDS"))},
      {"empty middle line", "A\n\nB",
       block("70.00000 596.63200",
             line("0.00 36.37", "A") + line("0.00 20.18", "") + line("0.00 4.00", "B"))},
      {"final line feed", "A\n", block("70.00000 613.00000", line("0.00 4.00", "A"))},
      {"leading line feed", "\nA",
       block("70.00000 604.81600", line("0.00 20.18", "") + line("0.00 4.00", "A"))},
      {"escapes", "a(b)c\\d\te",
       block("70.00000 613.00000", line("0.00 4.00", "a\\(b\\)c\\\\d\\te"))},
      {"cafe", "Caf\xC3\xA9", block("70.00000 613.00000", line("0.00 4.00", "Caf\xE9"))},
      {"euro",
       "\xE2\x82\xAC"
       "5",
       block("70.00000 613.00000", line("0.00 4.00", "\x80"
                                                     "5"))},
      {"lodz", "\xC5\x81\xC3\xB3\x64\xC5\xBA",
       block("70.00000 613.00000", line("0.00 4.00", " \xF3"
                                                     "d "))},
      {"not utf-8", "Caf\xE9", block("70.00000 613.00000", line("0.00 4.00", "Caf\xE9"))},
      // Wider than the area: moved left so that it ends at the area's right edge.
      {"wide", std::string(35, 'W'),
       block("62.44000 613.00000", line("0.00 4.00", std::string(35, 'W')))},
      // Wider than 525 points: starts left of the page.
      {"wider than the page", std::string(40, 'W'),
       block("-3.64000 613.00000", line("0.00 4.00", std::string(40, 'W')))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writeLeft(coverText(c.text)).buf, c.want) << c.name;
  }
  // The accented letter counts as one glyph although it is two bytes of UTF-8; measuring the bytes
  // before conversion would give another width.
  EXPECT_NEAR(writeLeft(coverText("Caf\xC3\xA9")).box.Width(), 29.568, 1e-9);
  EXPECT_NEAR(writeLeft(coverText(std::string(35, 'W'))).box.UR.X, 525, 1e-9);
}

std::string numberedLines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += (i ? "\nL" : "L") + std::to_string(i);
  }
  return s;
}

TEST(WriteColumn, EdgeCorrection) {
  // The text area is [70 70 525 772]. A block that reaches past it is moved back by the
  // excess alone, whatever its offset; one larger than the area ends at the right edge and
  // starts at the top. Lines are 16.184 high, "A" is 9.338 wide, "W" 13.216.
  const double none = -1e9; // not looked at
  struct Case {
    const char* name;
    std::string text;
    Anchor anchor;
    double dx, dy;
    double llx, urx, lly, ury;
  };
  // 18 lines are 291.312 high and end at 766.184, inside the area. 19 lines are 307.496 high and
  // would end at 774.184, so they move down to start at 772 - 307.496 = 464.504. 50 lines are
  // 809.2 high, more than the area's 702, so they hang out at the bottom, at 772 - 809.2 = -37.2.
  // The 35 W's end up at 62.44 with or without the 10 points of Dx, since the correction takes
  // back whatever reaches past the edge. The right edge of numbered lines is left out, as it
  // depends on the digits.
  const Case cases[] = {
      {"18 lines fit", numberedLines(18), Anchor::Left, 0, 200, 70, none, 474.872, 766.184},
      {"19 lines raised past the top", numberedLines(19), Anchor::Left, 0, 200, 70, none, 464.504,
       772},
      {"taller than the area, raised", numberedLines(50), Anchor::Left, 0, 200, 70, none, -37.2,
       772},
      {"taller than the area, at the top", numberedLines(50), Anchor::TopLeft, 0, 0, 70, none,
       -37.2, 772},
      {"raised past the top", "A", Anchor::TopLeft, 0, 50, 70, 79.338, 755.816, 772},
      {"lowered past the bottom", "A", Anchor::BottomLeft, 0, -50, 70, 79.338, 70, 86.184},
      {"moved past the left edge", "A", Anchor::Left, -30, 0, 70, 79.338, 413, 429.184},
      {"moved past the right edge", "A", Anchor::Right, 30, 0, 515.662, 525, 413, 429.184},
      {"too wide, moved right", std::string(35, 'W'), Anchor::Left, 10, 200, 62.44, 525, 613,
       629.184},
      {"too wide", std::string(35, 'W'), Anchor::Left, 0, 200, 62.44, 525, 613, 629.184},
      {"wider than the area, anchored right", std::string(40, 'W'), Anchor::Right, 0, 0, -3.64, 525,
       413, 429.184},
      {"wider than the area, anchored left", std::string(40, 'W'), Anchor::Left, 0, 0, -3.64, 525,
       413, 429.184},
  };
  for (const Case& c : cases) {
    TextDescriptor td = coverText(c.text);
    td.Dx = c.dx;
    td.Dy = c.dy;
    Written w = writeLeft(td, c.anchor);
    for (auto [got, want, what] :
         {std::tuple{w.box.LL.X, c.llx, "llx"}, std::tuple{w.box.UR.X, c.urx, "urx"},
          std::tuple{w.box.LL.Y, c.lly, "lly"}, std::tuple{w.box.UR.Y, c.ury, "ury"}}) {
      if (want != none) {
        EXPECT_NEAR(got, want, 1e-9) << c.name << " " << what;
      }
    }
  }

  // The content stream moves with the block: 19 lines start 2.184 lower than drawn.
  Written w19 = writeLeft(coverText(numberedLines(19)));
  // A search backwards limited to position 0 is a test for a prefix. Only the matrix carries the
  // correction: the first line stays at 4 + 18 * 16.184 = 295.312 within the block, just as 18
  // lines give 4 + 17 * 16.184 = 279.128 below.
  EXPECT_EQ(w19.buf.rfind("q BT /F0 14.00 Tf ET 1.00000 0.00000 0.00000 1.00000 70.00000 "
                          "464.50400 cm BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg 0.00 "
                          "295.31 Td 0 Tr (L0) Tj ET ",
                          0),
            0u)
      << w19.buf;
  Written w18 = writeLeft(coverText(numberedLines(18)));
  EXPECT_NE(w18.buf.find("0.00 279.13 Td 0 Tr (L0)"), std::string::npos) << w18.buf;
}

TEST(WriteColumn, Anchors) {
  // One line "A" (9.338 wide), no offsets.
  const double aw = 9.338;
  struct Case {
    Anchor a;
    double llx, lly;
  };
  // A block anchored at the top does not quite touch the area's top: 755 + 16.184 = 771.184, which
  // is 0.816 below 772. Only a block moved back by the edge correction ends at 772 exactly, so the
  // two cases must not be expected to agree.
  const Case cases[] = {
      {Anchor::TopLeft, 70, 755},
      {Anchor::TopCenter, 297.5 - aw / 2, 755},
      {Anchor::TopRight, 525 - aw, 755},
      {Anchor::Left, 70, 413},
      {Anchor::Center, 297.5 - aw / 2, 413},
      {Anchor::Right, 525 - aw, 413},
      {Anchor::BottomLeft, 70, 70},
      {Anchor::BottomCenter, 297.5 - aw / 2, 70},
      {Anchor::BottomRight, 525 - aw, 70},
  };
  for (const Case& c : cases) {
    TextDescriptor td = coverText("A");
    td.Dy = 0;
    Written w = writeLeft(td, c.a);
    EXPECT_NEAR(w.box.LL.X, c.llx, 1e-9) << AnchorString(c.a);
    EXPECT_NEAR(w.box.LL.Y, c.lly, 1e-9) << AnchorString(c.a);
    EXPECT_NEAR(w.box.Width(), aw, 1e-9) << AnchorString(c.a);
    EXPECT_NEAR(w.box.Height(), 16.184, 1e-9) << AnchorString(c.a);
    EXPECT_NE(w.buf.find("0.00 4.00 Td"), std::string::npos) << AnchorString(c.a);
  }
  // Lines are aligned within the block: right-aligned ones end together, centred ones share
  // their centre.
  TextDescriptor td = coverText("A\nWW");
  // "WW" is 26.432 points wide and sets the block's width. The shorter "A" leaves 26.432 - 9.338 =
  // 17.094 points free: all of it goes to its left when right-aligned, and half, 8.547, when
  // centred.
  td.Dy = 0;
  Written right = writeLeft(td, Anchor::Right);
  EXPECT_NE(right.buf.find("17.09 20.18 Td 0 Tr (A)"), std::string::npos) << right.buf;
  EXPECT_NE(right.buf.find("0.00 4.00 Td 0 Tr (WW)"), std::string::npos) << right.buf;
  EXPECT_NEAR(right.box.UR.X, 525, 1e-9);
  Written centre = writeLeft(td, Anchor::Center);
  EXPECT_NE(centre.buf.find("8.55 20.18 Td 0 Tr (A)"), std::string::npos) << centre.buf;
  EXPECT_NEAR(centre.box.LL.X + centre.box.Width() / 2, 297.5, 1e-9);
}

TEST(WriteColumn, Baseline) {
  // The given y is the first baseline.
  TextDescriptor td = coverText("A");
  td.Dy = 0;
  td.VAlign = VAlignment::AlignBaseline;
  td.Y = 100;
  Written w;
  Result<Rectangle> r = WriteColumn(w.buf, kArea, 0, td);
  ASSERT_TRUE(r.ok());
  // Y counts from the area's lower edge, so the baseline is at 70 + 100 = 170 on the page, and the
  // box begins 4 points lower, at the descent step.
  EXPECT_NEAR(r->LL.Y, 166, 1e-9);
  EXPECT_NEAR(r->UR.Y, 166 + 16.184, 1e-9);
}

TEST(WriteColumn, DescriptorFields) {
  TextDescriptor td = coverText("A");
  td.FillCol = SimpleColor{140 / 255.0f, 0, 1};
  td.StrokeCol = SimpleColor{1, 0, 0};
  td.FontSize = 21;
  td.FontKey = "F3";
  std::string buf = writeLeft(td).buf;
  EXPECT_EQ(buf.rfind("q BT /F3 21.00 Tf ET ", 0), 0u) << buf;
  // RG takes the stroke colour and rg the fill colour, each with two decimals, so 140 / 255 =
  // 0.549 prints as 0.55. The pattern stops after the x position because the baseline's height
  // depends on the font size, which this test changes.
  EXPECT_NE(buf.find("BT 0 Tw 1.00 0.00 0.00 RG 0.55 0.00 1.00 rg 0.00 "), std::string::npos);
  EXPECT_NE(buf.find(" Td 0 Tr (A) Tj ET Q "), std::string::npos) << buf;

  // A quarter turn about the block box's centre.
  td = coverText("A");
  td.Rotation = 90;
  buf = writeLeft(td).buf;
  // Unrotated, the box runs from (70, 613) to (79.338, 629.184), with its centre at (74.669,
  // 621.092). The turn carries the block's origin to the centre plus half the height in x, 74.669
  // + 8.092 = 82.761, and to the centre less half the width in y, 621.092 - 4.669 = 616.423.
  EXPECT_NE(buf.find("ET 0.00000 1.00000 -1.00000 0.00000 82.76100 616.42300 cm "),
            std::string::npos)
      << buf;
}

TEST(WriteColumn, DrawingAids) {
  TextDescriptor td = coverText("A");
  td.ShowLineBB = true;
  td.HairCross = true;
  td.ShowPosition = true;
  std::string buf = writeLeft(td).buf;
  // The line's box is drawn inside the block, before its text and in block coordinates. The cross
  // and the position mark come after the block's Q, in page coordinates, and meet at the left end
  // of the baseline, 613 + 4 = 617. The cross spans the whole area, not just the text.
  const std::string want =
      block("70.00000 613.00000",
            "0.00 0.00 0.00 RG 0.00 0.00 9.34 16.18 re s " + line("0.00 4.00", "A")) +
      "q 0.00 w 0.00 0.00 0.00 RG 70.00 617.00 m 525.00 617.00 l s Q "
      "q 0.00 w 0.00 0.00 0.00 RG 70.00 70.00 m 70.00 772.00 l s Q "
      "q 1.00 0.00 0.00 rg 1 0 0 1 70.00 617.00 cm ";
  // Only the start and the end of the position mark are compared: its curves are left out, and the
  // last check makes sure that it ends with a curve, is stroked and restores the graphics state.
  EXPECT_EQ(buf.substr(0, want.size()), want);
  EXPECT_EQ(buf.substr(buf.size() - 7), " c s Q ");
}

TEST(WriteColumn, EmptyTextAndUserFonts) {
  // A lone "%" expands to nothing, so text can be empty even when the value was not. Nothing is
  // appended then, not even an empty q and Q pair, and what the buffer already held stays.
  for (const char* text : {"", "%"}) {
    std::string buf = "keep ";
    TextDescriptor td = coverText(*ExpandPlaceholders(text, "", kNow, 1, 1));
    Result<Rectangle> r = WriteMultiLineAnchored(buf, kArea, Anchor::Left, td);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, Rectangle{});
    EXPECT_EQ(buf, "keep ");
  }
  // An installed font that was not opened for the document.
  std::string buf;
  TextDescriptor td = coverText("A");
  td.FontName = "Roboto-Regular";
  Result<Rectangle> r = WriteColumn(buf, kArea, 0, td);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(),
            "pagrino: user font Roboto-Regular cannot be drawn: it was not opened for the "
            "document");
  // A failed write must leave no half-written operators behind, such as a q without its Q.
  EXPECT_EQ(buf, "");
}

// The built-in Roboto: 2048 units per em, ascender 1900 and descender -500, so at 14 points a
// line is 16.40625 high, the ascent 12.98828125 and the descent step ceil(3.41796875) = 4.
// "A" is glyph 38 (0x26), 1336 units wide; "W" glyph 60 (0x3C), 1817 units.
std::unique_ptr<truetype::Font> openRoboto() {
  auto prepared = PrepareTrueType(BuiltinFontProgram());
  EXPECT_TRUE(prepared.ok());
  auto font = truetype::Font::Open(std::make_shared<const PreparedFont>(std::move(*prepared)));
  EXPECT_TRUE(font.ok()) << font.error().message();
  return std::move(*font);
}

// The descriptor holds a plain pointer to the font, so the font must outlive each descriptor made
// here and each write that uses it.
TextDescriptor robotoText(truetype::Font& font, std::string text) {
  TextDescriptor td = coverText(std::move(text));
  td.FontName = "Roboto-Regular";
  td.UserFont = &font;
  return td;
}

// Unlike line, this takes the show operator as part of its argument, with a space at the end,
// because glyphs are written as hex strings instead of bytes in parentheses.
std::string glyphLine(const std::string& td, const std::string& show) {
  return "BT 0 Tw 0.00 0.00 0.00 RG 0.00 0.00 0.00 rg " + td + " Td 0 Tr " + show + "ET ";
}

TEST(WriteColumn, InstalledFontBlocks) {
  auto font = openRoboto();
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* name;
    std::string text;
    std::string want;
    Rectangle box;
  };
  // Each glyph is four hex digits, so 40 W's must come out as one string of 160 digits in a single
  // show. Their width is 40 * 1817 * 14 / 2048 = 496.8359375 points, which puts the left edge at
  // 525 - 496.8359375 = 28.1640625.
  const std::string w40 = std::string(40, 'W');
  std::string w40Glyphs;
  for (int i = 0; i < 40; ++i) {
    w40Glyphs += "003C";
  }
  const Case cases[] = {
      {"one line", "A", block("70.00000 613.00000", glyphLine("0.00 4.00", "<0026> Tj ")),
       Rect(70, 613, 70 + 9.1328125, 629.40625)},
      // First baseline 621 + ceil(16.40625 - 12.98828125) = 625.
      {"two lines", "A\nA",
       block("70.00000 604.59375",
             glyphLine("0.00 20.41", "<0026> Tj ") + glyphLine("0.00 4.00", "<0026> Tj ")),
       Rect(70, 604.59375, 70 + 9.1328125, 637.40625)},
      // 496.8 points wide: the edge correction shared with the standard fonts moves it left.
      {"wider than the area", w40,
       block("28.16406 613.00000", glyphLine("0.00 4.00", "<" + w40Glyphs + "> Tj ")),
       Rect(525 - 40 * 12.4208984375, 613, 525, 629.40625)},
  };
  for (const Case& c : cases) {
    Written w = writeLeft(robotoText(*font, c.text));
    EXPECT_EQ(w.buf, c.want) << c.name;
    EXPECT_NEAR(w.box.LL.X, c.box.LL.X, 1e-9) << c.name;
    EXPECT_NEAR(w.box.LL.Y, c.box.LL.Y, 1e-9) << c.name;
    EXPECT_NEAR(w.box.UR.X, c.box.UR.X, 1e-9) << c.name;
    EXPECT_NEAR(w.box.UR.Y, c.box.UR.Y, 1e-9) << c.name;
  }
}

TEST(WriteColumn, CharactersTheFontCannotShow) {
  auto font = openRoboto();
  ASSERT_NE(font, nullptr);
  std::vector<char32_t> missing;
  TextDescriptor core = coverText("\xC5\x81\xC3\xB3"
                                  "d\xC5\xBA\n\xCE\xA9 \xC5\x81");
  core.MissingChars = &missing;
  EXPECT_NE(writeLeft(core).buf.find("( \xF3"
                                     "d ) Tj"),
            std::string::npos);
  // Each character is listed once for the whole text, though U+0141 occurs on both lines. The
  // accented o is absent because the encoding has it, and so is the real space on the second line,
  // even though missing characters are drawn as spaces too.
  EXPECT_EQ(missing, (std::vector<char32_t>{0x141, 0x17A, 0x3A9}));

  // The installed font shows its missing-glyph symbol, glyph 0, and names the character.
  missing.clear();
  // The same character ends both lines, so this also checks that an installed font reports it
  // once. The list was emptied first so that the comparison covers this write alone.
  TextDescriptor user = robotoText(*font, "A\xE4\xB8\xAD\nA\xE4\xB8\xAD");
  user.MissingChars = &missing;
  const std::string buf = writeLeft(user).buf;
  EXPECT_NE(buf.find(" Td 0 Tr <00260000> Tj ET "), std::string::npos) << buf;
  EXPECT_EQ(missing, std::vector<char32_t>{0x4E2D});
}

} // namespace
} // namespace pagrino
