/*
 * Runs the text parsers for paper sizes, page formats, crop margins, position names and colours
 * over tables of input and compares the exact outcome. In the tables with an err field, an empty
 * string means the input must parse; other text must equal the error message to the last
 * character, a closing line feed included. Where a loop goes on to dereference a pointer or a
 * Result, an ASSERT_ check stops the test first, since EXPECT_ would carry on into the missing
 * value. The paper tests build on one another: stored sizes first, then the list of names, then
 * the suffixes that turn a size.
 */
#include "composer/values/cropBox.h"
#include "composer/values/names.h"
#include "composer/values/paper.h"
#include "composer/values/parseColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace pagrino {
namespace {

// Standard sizes, written independently of the table: ISO in millimetres, US in inches.
struct Ref {
  // Key for the look-up, in the table's exact spelling, and the label printed when a check fails.
  const char* name;
  double w, h;
  bool inches;
};

// Width comes first as the size is normally quoted, not smaller side first: Ledger is 17 by 11,
// the same sheet as Tabloid lying on its side.
constexpr Ref isoAndUS[] = {
    {"4A0", 1682, 2378, false},  {"2A0", 1189, 1682, false},      {"A0", 841, 1189, false},
    {"A1", 594, 841, false},     {"A2", 420, 594, false},         {"A3", 297, 420, false},
    {"A4", 210, 297, false},     {"A5", 148, 210, false},         {"A6", 105, 148, false},
    {"A7", 74, 105, false},      {"A8", 52, 74, false},           {"A9", 37, 52, false},
    {"A10", 26, 37, false},      {"B0", 1000, 1414, false},       {"B1", 707, 1000, false},
    {"B2", 500, 707, false},     {"B3", 353, 500, false},         {"B4", 250, 353, false},
    {"B5", 176, 250, false},     {"B6", 125, 176, false},         {"B7", 88, 125, false},
    {"B8", 62, 88, false},       {"B9", 44, 62, false},           {"B10", 31, 44, false},
    {"C0", 917, 1297, false},    {"C1", 648, 917, false},         {"C2", 458, 648, false},
    {"C3", 324, 458, false},     {"C4", 229, 324, false},         {"C5", 162, 229, false},
    {"C6", 114, 162, false},     {"C7", 81, 114, false},          {"C8", 57, 81, false},
    {"C9", 40, 57, false},       {"C10", 28, 40, false},          {"RA4", 215, 305, false},
    {"SRA4", 225, 320, false},   {"JIS-B4", 257, 364, false},     {"JIS-B5", 182, 257, false},
    {"Letter", 8.5, 11, true},   {"Legal", 8.5, 14, true},        {"Tabloid", 11, 17, true},
    {"Ledger", 17, 11, true},    {"Executive", 7.25, 10.5, true}, {"HalfLetter", 5.5, 8.5, true},
    {"JuniorLegal", 5, 8, true}, {"ANSIA", 8.5, 11, true},        {"ANSIB", 11, 17, true},
    {"ANSIC", 17, 22, true},     {"ANSID", 22, 34, true},         {"ANSIE", 34, 44, true},
    {"ARCHA", 9, 12, true},      {"ARCHB", 12, 18, true},         {"ARCHC", 18, 24, true},
    {"ARCHD", 24, 36, true},     {"ARCHE", 36, 48, true},         {"F4", 8.25, 13, true},
};

TEST(PaperSizes, MatchStandardSizes) {
  for (const Ref& r : isoAndUS) {
    // Factor from the row's unit to points, 72 to the inch. A4 is 210 * 72 / 25.4 = 595.28 by
    // 841.89, rounded to 595 by 842; F4 is 8.25 * 72 = 594 by 936 with nothing to round.
    const double k = r.inches ? 72 : 72 / 25.4;
    const Dim* d = LookupPaperSize(r.name);
    ASSERT_NE(d, nullptr) << r.name;
    // Exact equality on doubles works because both sides are whole numbers once the reference is
    // rounded.
    EXPECT_EQ(d->Width, std::round(r.w * k)) << r.name;
    EXPECT_EQ(d->Height, std::round(r.h * k)) << r.name;
  }
}

// Pins some sizes as literal points, so a mistake in the conversion above can't hide them, then
// holds the table to a fixed set of names.
TEST(PaperSizes, TellingRowsAndTheWholeNameList) {
  const struct {
    const char* name;
    double w, h;
  } telling[] = {{"A4", 595, 842},     {"A3", 842, 1191},    {"A5", 420, 595},
                 {"Letter", 612, 792}, {"Legal", 612, 1008}, {"Ledger", 1224, 792},
                 {"F4", 594, 936}};
  for (const auto& t : telling) {
    const Dim* d = LookupPaperSize(t.name);
    ASSERT_NE(d, nullptr) << t.name;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(*d, (Dim{t.w, t.h})) << t.name;
  }

  // Adjacent literals join into one string, so every line but the last must end in a space, or two
  // names would merge into one.
  const std::string names =
      "4A0 2A0 A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 B0+ B0 B1+ B1 B2+ B2 B3 B4 B5 B6 B7 B8 B9 B10 C0 "
      "C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 RA0 RA1 RA2 RA3 RA4 SRA0 SRA1 SRA2 SRA3 SRA4 SRA1+ SRA2+ "
      "SRA3+ SRA3++ SuperB B+ Tabloid ExtraTabloid Ledger Legal GovLegal Oficio Folio Letter Carta "
      "AmericanQuarto DobleCarta GovLetter Executive HalfLetter Memo Statement Stationary "
      "JuniorLegal IndexCard Photo ANSIA ANSIB ANSIC ANSID ANSIE ANSIF ARCHA ARCHB ARCHC ARCHD "
      "ARCHE ARCHE1 ARCHE2 ARCHE3 Arch1 Arch2 Arch3 Arch4 Arch5 Arch6 Bond Book Cover Index "
      "Newsprint Tissue Offset Text Crown DoubleCrown Quad Demy DoubleDemy Medium Royal SuperRoyal "
      "DoublePott DoublePost Foolscap DoubleFoolscap F4 D0 D1 D2 D3 D4 D5 D6 RD0 RD1 RD2 RD3 RD4 "
      "RD5 RD6 JIS-B0 JIS-B1 JIS-B2 JIS-B3 JIS-B4 JIS-B5 JIS-B6 JIS-B7 JIS-B8 JIS-B9 JIS-B10 "
      "JIS-B11 JIS-B12 Shirokuban4 Shirokuban5 Shirokuban6 Kiku4 Kiku5 AB B40 Shikisen";
  // Names whose stored width is greater than the height. A new landscape size has to be added here
  // as well as to the list above.
  const std::set<std::string> wide = {"Ledger",    "Bond",   "Book",   "Cover", "Index",
                                      "Newsprint", "Tissue", "Offset", "Text"};
  // A set, so that a name written twice above lowers the count and fails the size check below.
  std::set<std::string> listed;
  size_t start = 0;
  while (start < names.size()) {
    size_t end = names.find(' ', start);
    if (end == std::string::npos) {
      // The last name has no space after it. Taking the end of the string makes start one more
      // than the size, which ends the loop.
      end = names.size();
    }
    listed.insert(names.substr(start, end - start));
    start = end + 1;
  }
  // Equal counts let the loop below look in one direction only: a name swapped for an unlisted one
  // keeps the count at 150 but fails the membership check. A name added on purpose changes the
  // list and both numbers.
  ASSERT_EQ(listed.size(), 150u);
  ASSERT_EQ(PaperSizes().size(), 150u);
  for (const PaperSize& p : PaperSizes()) {
    EXPECT_EQ(listed.count(std::string(p.Name)), 1u) << p.Name;
    EXPECT_GT(p.Size.Width, 0) << p.Name;
    EXPECT_EQ(p.Size.Width, std::round(p.Size.Width)) << p.Name;
    // Compares two truth values, so it fails both for a landscape size that isn't in the set and
    // for a portrait one that is. A square sheet would count as not wide.
    EXPECT_EQ(p.Size.Width > p.Size.Height, wide.count(std::string(p.Name)) == 1) << p.Name;
  }
}

// A closing P or L picks portrait or landscape. Without one the result is portrait even where the
// stored size isn't: the table holds Ledger as 1224 by 792, yet the plain name gives 792 by 1224.
// Names are case-sensitive, and the error shows the name after the suffix is taken off, so "L"
// alone leaves an empty name and two spaces in the message.
TEST(PaperSizes, Suffixes) {
  const struct {
    const char* in;
    Dim want;
    const char* err;
  } cases[] = {
      {"A4", {595, 842}, ""},
      {"A4P", {595, 842}, ""},
      {"A4L", {842, 595}, ""},
      {"Ledger", {792, 1224}, ""},
      {"LedgerL", {1224, 792}, ""},
      {"LedgerP", {792, 1224}, ""},
      {"a4", {}, "pagrino: page format a4 is unsupported.\n"},
      {"a4L", {}, "pagrino: page format a4 is unsupported.\n"},
      {"L", {}, "pagrino: page format  is unsupported.\n"},
  };
  for (const auto& c : cases) {
    Result<Dim> d = ParsePageFormat(c.in);
    if (*c.err != 0) {
      ASSERT_FALSE(d.ok()) << c.in;
      EXPECT_EQ(d.error().message(), c.err);
    } else {
      ASSERT_TRUE(d.ok()) << c.in << ": " << d.error().message();
      EXPECT_EQ(*d, c.want) << c.in;
    }
  }
}

// One value is a margin on all four sides: 10 on a 595 by 842 sheet leaves 10, 10 to 585, 832.
// With % or rel it scales with each side, so 10% takes 59.5 across and 84.2 up. A negative
// absolute margin grows the media box along with the crop box. Blank text counts as zero, and a
// plain 0 is accepted while "0 rel" is refused.
TEST(CropBox, OneValueForms) {
  const struct {
    const char* spec;
    Rectangle crop, media;
    const char* err;
  } cases[] = {
      {"10", Rect(10, 10, 585, 832), Rect(0, 0, 595, 842), ""},
      {" 10 abs\t", Rect(10, 10, 585, 832), Rect(0, 0, 595, 842), ""},
      {"0", Rect(0, 0, 595, 842), Rect(0, 0, 595, 842), ""},
      {"   ", Rect(0, 0, 595, 842), Rect(0, 0, 595, 842), ""},
      {"-10", Rect(-10, -10, 605, 852), Rect(-10, -10, 605, 852), ""},
      {"10%", Rect(59.5, 84.2, 535.5, 757.8), Rect(0, 0, 595, 842), ""},
      {"0.1 rel", Rect(59.5, 84.2, 535.5, 757.8), Rect(0, 0, 595, 842), ""},
      {"60%", {}, {}, "pagrino: invalid margin percentage: 60 must be < 50%"},
      {"-50%", {}, {}, "pagrino: invalid margin percentage: -50 must be < 50%"},
      {"0.5 rel", {}, {}, "pagrino: invalid relative box margin: 0.500000 must be positive < 0.5"},
      {"0 rel", {}, {}, "pagrino: invalid relative box margin: 0.000000 must be positive < 0.5"},
      {"%", {}, {}, "pagrino: invalid box definition: %"},
      {"abs", {}, {}, "pagrino: invalid box definition: abs"},
      {"rel", {}, {}, "pagrino: invalid box definition: rel"},
      {"10 20", {}, {}, "pagrino: invalid box definition: 10 20"},
      {"[0 0 10 10]", {}, {}, "pagrino: invalid box definition: [0 0 10 10]"},
      {"ten", {}, {}, "pagrino: cannot read number: ten"},
      {"NaN", {}, {}, "pagrino: cannot read number: NaN"},
      {"x%", {}, {}, "pagrino: cannot read number: x"},
  };
  for (const auto& c : cases) {
    // Set anew for each row because the call may change it, as the row with -10 expects.
    Rectangle media = Rect(0, 0, 595, 842);
    Rectangle crop;
    Error e = ApplyCropSpec(c.spec, media, crop);
    // A successful call has an empty message, so this one comparison covers both kinds of row.
    EXPECT_EQ(e.message(), c.err) << c.spec;
    if (!e) {
      // Fractions such as 0.1 have no exact binary form, so the scaled corners are compared within
      // a tolerance.
      EXPECT_NEAR(crop.LL.X, c.crop.LL.X, 1e-9) << c.spec;
      EXPECT_NEAR(crop.LL.Y, c.crop.LL.Y, 1e-9) << c.spec;
      EXPECT_NEAR(crop.UR.X, c.crop.UR.X, 1e-9) << c.spec;
      EXPECT_NEAR(crop.UR.Y, c.crop.UR.Y, 1e-9) << c.spec;
      // The expected media corners are whole numbers, so this needs no tolerance.
      EXPECT_EQ(media, c.media) << c.spec;
    }
  }
}

// Short and long spellings give the same value whatever their case, and an unknown word is
// repeated at the end of the error.
TEST(Names, OriginsAnchorsAlignments) {
  for (const char* s : {"UL", "ul", "upperLeft", "UpperLeft"}) {
    Result<Corner> c = ParseOrigin(s);
    ASSERT_TRUE(c.ok()) << s;
    EXPECT_EQ(*c, Corner::UpperLeft) << s;
  }
  EXPECT_EQ(*ParseOrigin("lr"), Corner::LowerRight);
  EXPECT_EQ(*ParseOrigin("LowerLeft"), Corner::LowerLeft);
  EXPECT_EQ(*ParseOrigin("UR"), Corner::UpperRight);
  EXPECT_EQ(ParseOrigin("top").error().message(), "pagrino: unknown origin (ll, lr, ul, ur): top");

  const struct {
    const char* in;
    Anchor a;
  } anchors[] = {{"L", Anchor::Left},
                 {"left", Anchor::Left},
                 {"tl", Anchor::TopLeft},
                 {"TopCenter", Anchor::TopCenter},
                 {"tr", Anchor::TopRight},
                 {"C", Anchor::Center},
                 {"right", Anchor::Right},
                 {"bl", Anchor::BottomLeft},
                 {"bottomCenter", Anchor::BottomCenter},
                 {"BR", Anchor::BottomRight}};
  for (const auto& c : anchors) {
    Result<Anchor> a = ParseAnchor(c.in);
    ASSERT_TRUE(a.ok()) << c.in;
    EXPECT_EQ(*a, c.a) << c.in;
  }
  EXPECT_EQ(ParseAnchor("full").error().message(), "pagrino: unknown anchor: full");
  // Empty text is an error, not a default anchor.
  EXPECT_EQ(ParseAnchor("").error().message(), "pagrino: unknown anchor: ");

  EXPECT_EQ(*ParseHorAlignment("J"), HAlignment::AlignJustify);
  EXPECT_EQ(*ParseHorAlignment("Center"), HAlignment::AlignCenter);
  EXPECT_EQ(*ParseHorAlignment("r"), HAlignment::AlignRight);
  EXPECT_EQ(ParseHorAlignment("middle").error().message(),
            "pagrino: unknown textfield alignment (left, center, right, justify): middle");
  // KELVIN SIGN lower-cases to k, so it is no different from a plain letter.
  EXPECT_EQ(LowerName("\xE2\x84\xAA\xC3\x84"), "k\xC3\xA4");
}

TEST(Colors, Syntax) {
  // The key is in lower case, and both "$DarkOrange" and "$darkORANGE" must find it. "$lime" fails
  // because this table has no such entry.
  const ColorTable named = {{"darkorange", SimpleColor{1.0f, 140.0f / 255.0f, 0.0f}}};
  // Hex pairs are divided by 255: 8C is 140, and 140 / 255 = 0.549019635. Three intensities are
  // handled from red to blue, so "2 y 0" reports red's range before green's bad number. They need
  // exactly one space between them; the double space in "1  0 0" is refused.
  const struct {
    const char* in;
    SimpleColor want;
    const char* err;
  } cases[] = {
      {"#FF8C00", {1.0f, 0.549019635f, 0.0f}, ""},
      {"#ff8c00", {1.0f, 0.549019635f, 0.0f}, ""},
      {"#000000", {0, 0, 0}, ""},
      {"Red", {1, 0, 0}, ""},
      {"LIGHTGRAY", {0.9f, 0.9f, 0.9f}, ""},
      {"darkgray", {0.3f, 0.3f, 0.3f}, ""},
      {"gray", {0.5f, 0.5f, 0.5f}, ""},
      {"white", {1, 1, 1}, ""},
      {"$DarkOrange", {1.0f, 0.549019635f, 0.0f}, ""},
      {"$darkORANGE", {1.0f, 0.549019635f, 0.0f}, ""},
      {"0.5 1 0", {0.5f, 1, 0}, ""},
      {"#GG0000", {}, "pagrino: invalid hex color string: #FFFFFF, #GG0000\n"},
      {"#FFFFF", {}, "pagrino: invalid color constant"},
      {"$lime", {}, "pagrino: invalid color constant"},
      {"$", {}, "pagrino: invalid color constant"},
      {"purple", {}, "pagrino: invalid color constant"},
      {"", {}, "pagrino: invalid color constant"},
      {"x 0 0", {}, "red must be a float value: x\n"},
      {"0 y 0", {}, "pagrino: green must be a float value: y\n"},
      {"0 0 z", {}, "pagrino: blue must be a float value: z\n"},
      {"1.5 0 0", {}, "pagrino: red: a color value is an intensity between 0.0 and 1.0"},
      {"0 -0.1 0", {}, "pagrino: green: a color value is an intensity between 0.0 and 1.0"},
      {"0 0 2", {}, "pagrino: blue: a color value is an intensity between 0.0 and 1.0"},
      {"2 y 0", {}, "pagrino: red: a color value is an intensity between 0.0 and 1.0"},
      {"1 0", {}, "pagrino: illegal color string: 3 intensities 0.0 <= i <= 1.0 or #FFFFFF, 1 0\n"},
      {"1  0 0",
       {},
       "pagrino: illegal color string: 3 intensities 0.0 <= i <= 1.0 or #FFFFFF, 1  0 0\n"},
  };
  for (const auto& c : cases) {
    Result<SimpleColor> r = ParseColor(c.in, &named);
    if (*c.err != 0) {
      ASSERT_FALSE(r.ok()) << c.in;
      EXPECT_EQ(r.error().message(), c.err) << c.in;
    } else {
      ASSERT_TRUE(r.ok()) << c.in << ": " << r.error().message();
      // Compares floats exactly, so a change in how the parser rounds its division can fail here.
      EXPECT_EQ(*r, c.want) << c.in;
    }
  }
  // Called directly, the hex parser reports five digits as a bad hex string, while ParseColor
  // above answers the same text with the general colour constant error.
  EXPECT_EQ(ParseHexColor("#FFFFF").error().message(),
            "pagrino: invalid hex color string: #FFFFFF, #FFFFF\n");
}

} // namespace
} // namespace pagrino
