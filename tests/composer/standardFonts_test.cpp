/*
 * Pins down the fixed data and the text helpers behind the core PDF fonts, from the metric tables
 * through to the font objects written into a document. Text arrives as UTF-8, is turned into one
 * byte per character, and those bytes index the width tables; the box of a font gives its line
 * height and ascent. The tests share no state, but the last two depend on the order of their
 * calls: font maps and the document gather entries as fonts are asked for, and later expectations
 * rest on what earlier calls left there.
 */
#include "composer/pageFonts/fontResources.h"
#include "composer/pageFonts/standardFontTables.h"
#include "composer/pageFonts/standardFonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pagrino {
namespace {

// The sort order matters beyond this test, because the next one addresses the metric table by
// position. Matching is exact: a lower-case initial, a trailing blank or a family name without its
// style is refused.
TEST(CoreFonts, NamesAreExactAndOrdered) {
  const auto& names = CoreFontNames();
  ASSERT_EQ(names.size(), 14u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const std::string& n : names) {
    EXPECT_TRUE(IsCoreFont(n)) << n;
  }
  for (const char* n : {"helvetica", "Helvetica ", "Arial", "", "Times", "Symbol-Bold"}) {
    EXPECT_FALSE(IsCoreFont(n)) << n;
  }
}

TEST(CoreFonts, BoundingBoxesAndTableSizes) {
  struct Case {
    const char* name;
    Rectangle box;
    int glyphs;
  };
  // The rows stand in the order of kFonts, since index i reads both arrays. A new row in the wrong
  // place would fail the name check and shift the fixed indices used further down.
  const Case cases[] = {
      {"Courier", Rect(-23, -250, 715, 805), 315},
      {"Courier-Bold", Rect(-113, -250, 749, 801), 315},
      {"Courier-BoldOblique", Rect(-57, -250, 869, 801), 315},
      {"Courier-Oblique", Rect(-27, -250, 849, 805), 315},
      {"Helvetica", Rect(-166, -225, 1000, 931), 315},
      {"Helvetica-Bold", Rect(-170, -228, 1003, 962), 315},
      {"Helvetica-BoldOblique", Rect(-174, -228, 1114, 962), 315},
      {"Helvetica-Oblique", Rect(-170, -225, 1116, 931), 315},
      {"Symbol", Rect(-180, -293, 1090, 1010), 190},
      {"Times-Bold", Rect(-168, -218, 1000, 935), 315},
      {"Times-BoldItalic", Rect(-200, -218, 996, 921), 315},
      {"Times-Italic", Rect(-169, -217, 1010, 883), 315},
      {"Times-Roman", Rect(-168, -218, 1000, 898), 315},
      {"ZapfDingbats", Rect(-1, -143, 981, 820), 202},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(BoundingBox(cases[i].name), cases[i].box) << cases[i].name;
    EXPECT_STREQ(corefont::kFonts[i].name, cases[i].name);
    EXPECT_EQ(corefont::kFonts[i].glyphCount, cases[i].glyphs) << cases[i].name;
  }
  // Code tables: WinAnsiEncoding for 216 codes, the built-in encodings for 189 and 188.
  auto codes = [](const char* const* enc) {
    // A null entry marks a code without a glyph, so counting the others gives the number of usable
    // codes. That can differ from the glyph count: entry 8, Symbol, has 190 glyphs but 189 codes.
    int n = 0;
    for (int c = 0; c < 256; ++c) {
      n += enc[c] != nullptr;
    }
    return n;
  };
  EXPECT_EQ(codes(corefont::kFonts[4].encoding), 216);
  EXPECT_EQ(codes(corefont::kFonts[8].encoding), 189);
  EXPECT_EQ(codes(corefont::kFonts[13].encoding), 188);
  // Identical width tables are shared.
  EXPECT_EQ(corefont::kFonts[0].widths, corefont::kFonts[3].widths);
  // Entries 4 and 7 are Helvetica and its oblique, 5 and 6 the two bold ones. Entries 9 and 12,
  // Times-Bold and Times-Roman, have different widths and must not be merged.
  EXPECT_EQ(corefont::kFonts[4].widths, corefont::kFonts[7].widths);
  EXPECT_EQ(corefont::kFonts[5].widths, corefont::kFonts[6].widths);
  EXPECT_NE(corefont::kFonts[9].widths, corefont::kFonts[12].widths);
}

TEST(CoreFonts, WidthsFromTheMetricFiles) {
  struct Case {
    const char* font;
    unsigned char code;
    int width;
  };
  // Widths are in thousandths of the font size. A code without a glyph gets 1000, and so does a
  // font name that is not known, so a lookup has a usable number in both cases.
  const Case cases[] = {
      {"Helvetica", ' ', 278},
      {"Helvetica", 'A', 667},
      {"Helvetica", 'a', 556},
      {"Helvetica", 'W', 944},
      {"Helvetica", 'i', 222},
      {"Helvetica", '\'', 191},
      {"Helvetica", 0x95, 350},
      {"Helvetica", 0x80, 556},
      {"Helvetica", 0x97, 1000},
      {"Helvetica", '`', 333},
      {"Helvetica", 0xE9, 556},
      {"Helvetica", 0xB5, 556},
      // Codes without a glyph.
      {"Helvetica", '\t', 1000},
      {"Helvetica", '\r', 1000},
      {"Helvetica", 127, 1000},
      {"Helvetica", 129, 1000},
      {"Helvetica", 160, 1000},
      {"Helvetica", 173, 1000},
      {"Helvetica-Bold", 'A', 722},
      {"Helvetica-Oblique", 'W', 944},
      {"Times-Roman", 'A', 722},
      {"Times-Roman", 'a', 444},
      {"Times-Bold", 'a', 500},
      {"Times-Italic", 'a', 500},
      {"Times-BoldItalic", 'W', 889},
      {"Courier", 'W', 600},
      {"Courier-BoldOblique", 0xE9, 600},
      {"Symbol", 'a', 631},
      {"Symbol", ' ', 250},
      {"Symbol", 0xF0, 1000},
      {"ZapfDingbats", '!', 974},
      {"ZapfDingbats", 0xFF, 1000},
      {"ZapfDingbats", 0x80, 1000},
      {"ZapfDingbats", 0xFE, 918},
      {"NoSuchFont", 'A', 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharWidth(c.font, c.code), c.width) << c.font << " " << int(c.code);
  }
  // The text is already one byte per character here: \xE9 counts as a single glyph of 556, and the
  // sum is 2112. UTF-8 input would be measured as two glyphs instead.
  EXPECT_EQ(GlyphSpaceWidth("Caf\xE9", "Helvetica"), 722 + 556 + 278 + 556);
  EXPECT_EQ(GlyphSpaceWidth("", "Helvetica"), 0);
}

// Line height is the height of the font's box scaled by size / 1000, and ascent is its top edge
// alone. For Helvetica at 14 points that is (931 + 225) * 14 / 1000 = 16.184 and 931 * 14 / 1000 =
// 13.034.
TEST(CoreFonts, LineMetrics) {
  EXPECT_NEAR(LineHeight("Helvetica", 14), 16.184, 1e-12);
  EXPECT_NEAR(Ascent("Helvetica", 14), 13.034, 1e-12);
  EXPECT_NEAR(LineHeight("Times-Roman", 10), 11.16, 1e-12);
  EXPECT_NEAR(Ascent("ZapfDingbats", 10), 8.2, 1e-12);
}

// The characters that became spaces are named, each once; a text that is no UTF-8 replaces
// nothing.
TEST(Encoding, UTF8ToOneByte) {
  using Missing = std::vector<char32_t>;
  struct Case {
    std::string in, want;
    Missing missing;
  };
  // Literals are split after some escapes because a hex escape takes in every hex digit that
  // follows: "\x805" would be one escape, not \x80 and a 5. U+FFFD, when properly encoded, is an
  // ordinary missing character and no sign of broken input. One bad sequence leaves the whole text
  // alone, even the valid alpha before it.
  const Case cases[] = {
      {"Caf\xC3\xA9", "Caf\xE9", {}},
      {"\xE2\x82\xAC"
       "5",
       "\x80"
       "5",
       {}},
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA",
       " \xF3"
       "d ",
       {0x141, 0x17A}}, // Łódź
      {"\xC2\x80\xC2\x9F", "\x80\x9F", {}},
      {"\xE2\x80\x99\xE2\x84\xA2\xC5\xB8\xCB\x86", "\x92\x99\x9F\x88", {}},
      {"\xCE\xB1\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80\xEF\xBF\xBD",
       "     ",
       {0x3B1, 0x416, 0x4E2D, 0x1F600, 0xFFFD}},
      {"\xCE\xB1 \xCE\xB1", "   ", {0x3B1}},
      {"", "", {}},
      // Not UTF-8: byte for byte.
      {"Caf\xE9", "Caf\xE9", {}},
      {"\xCE\xB1\xC0\xAF x", "\xCE\xB1\xC0\xAF x", {}}, // overlong
      {"\xED\xA0\x80", "\xED\xA0\x80", {}},             // surrogate
      {"a\xE2\x82", "a\xE2\x82", {}},                   // truncated
      {"\xF4\x90\x80\x80", "\xF4\x90\x80\x80", {}},     // beyond U+10FFFF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUTF8ToByte(c.in), c.want) << c.in;
    Missing missing = {0x2603}; // named earlier: kept, and not named again
    EXPECT_EQ(DecodeUTF8ToByte(c.in, &missing), c.want) << c.in;
    Missing want = {0x2603};
    want.insert(want.end(), c.missing.begin(), c.missing.end());
    EXPECT_EQ(missing, want) << c.in;
  }
}

TEST(Encoding, AllHighCodes) {
  // Both arrays run in parallel: cps[i] must come out as bytes[i].
  const char32_t cps[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                          0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
  const unsigned char bytes[] = {0x80, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
                                 0x8A, 0x8B, 0x8C, 0x8E, 0x91, 0x92, 0x93, 0x94, 0x95,
                                 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C, 0x9E, 0x9F};
  for (size_t i = 0; i < std::size(cps); ++i) {
    std::string utf8;
    char32_t c = cps[i];
    // Encodes by hand in two or three bytes; one byte is never needed, as the smallest value here
    // is 0x0152. For 0x20AC the bytes are 0xE2, 0x82 and 0xAC.
    if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
    } else {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
    EXPECT_EQ(DecodeUTF8ToByte(utf8), std::string(1, static_cast<char>(bytes[i])))
        << std::hex << unsigned(c);
  }
  // Neighbours of table entries are not in it.
  EXPECT_EQ(DecodeUTF8ToByte("\xE2\x82\xAD\xC5\x8D"), "  ");
  for (char32_t c : cps) {
    EXPECT_TRUE(CoreEncodingHas(c)) << std::hex << unsigned(c);
  }
  for (char32_t c : {0x00, 0x41, 0xFF}) {
    EXPECT_TRUE(CoreEncodingHas(c)) << std::hex << unsigned(c);
  }
  // 0x100 is the first value past the one-byte range, and 0x20AD sits right after the euro sign,
  // which is in the table.
  for (char32_t c : {0x100, 0x141, 0x175, 0x20AD, 0x14D, 0x3A9, 0xFFFD, 0x1F600}) {
    EXPECT_FALSE(CoreEncodingHas(c)) << std::hex << unsigned(c);
  }
}

TEST(Encoding, EscapeForLiteralStrings) {
  EXPECT_EQ(Escape("a(b)c\\d"), "a\\(b\\)c\\\\d");
  EXPECT_EQ(Escape("\b\t\n\f\r"), "\\b\\t\\n\\f\\r");
  // The length is passed because the literal starts with a zero byte, at which a plain C string
  // would end. Control characters without a letter escape, such as 0x0B, go through unchanged.
  EXPECT_EQ(Escape(std::string("\x00\x01\x7F\xFF\x0B", 5)), std::string("\x00\x01\x7F\xFF\x0B", 5));
}

TEST(FontResources, PageNamesAndDocumentMap) {
  FontMap docFm, page1, page2;
  EXPECT_EQ(IdForFontName("Helvetica", "", page1, docFm), "F0");
  EXPECT_EQ(IdForFontName("Helvetica", "", page1, docFm), "F0");
  EXPECT_EQ(IdForFontName("Times-Roman", "en", page1, docFm), "F1");
  EXPECT_EQ(IdForFontName("Helvetica", "", page1, docFm), "F0");
  // A second page numbers its own resources from F0, in order of first use.
  EXPECT_EQ(IdForFontName("Times-Roman", "", page2, docFm), "F0");
  EXPECT_EQ(IdForFontName("Courier", "", page2, docFm), "F1");
  EXPECT_EQ(IdForFontName("Helvetica", "", page2, docFm), "F2");
  ASSERT_EQ(docFm.size(), 3u);
  EXPECT_EQ(docFm["Helvetica"].Res.ID, "F0");
  EXPECT_EQ(docFm["Times-Roman"].Res.ID, "F1");
  EXPECT_EQ(docFm["Times-Roman"].Lang, "en");
  EXPECT_EQ(page2["Times-Roman"].Lang, "en"); // copied from the document entry
  // The document entry keeps the ID from the page that used the font first. Courier came second on
  // page 2, so it is F1 there, as Times-Roman is from page 1: document IDs are not unique.
  EXPECT_EQ(docFm["Courier"].Res.ID, "F1");
  EXPECT_EQ(page1.size(), 2u);
  EXPECT_EQ(page2.size(), 3u);
  EXPECT_FALSE(docFm["Helvetica"].Res.IndRef.has_value());
}

TEST(FontDicts, StandardFontDictionaries) {
  EXPECT_EQ(CoreFontDict("Helvetica"), (pdf::Dict{{"Type", pdf::Name{"Font"}},
                                                  {"Subtype", pdf::Name{"Type1"}},
                                                  {"BaseFont", pdf::Name{"Helvetica"}},
                                                  {"Encoding", pdf::Name{"WinAnsiEncoding"}}}));
  // These two fonts use their built-in encoding, so the dictionary must not name another one.
  for (const char* n : {"Symbol", "ZapfDingbats"}) {
    EXPECT_EQ(CoreFontDict(n), (pdf::Dict{{"Type", pdf::Name{"Font"}},
                                          {"Subtype", pdf::Name{"Type1"}},
                                          {"BaseFont", pdf::Name{n}}}));
  }

  pdf::Document doc = pdf::Document::skeleton();
  Result<pdf::Ref> r = EnsureFontDict(doc, "Times-Bold", std::nullopt);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(*r, (pdf::Ref{3, 0}));
  ASSERT_NE(doc.find(*r), nullptr);
  EXPECT_EQ(*doc.find(*r), pdf::Object(CoreFontDict("Times-Bold")));
  // Passing the known reference back returns it and adds no object, so the size stays at 4.
  Result<pdf::Ref> again = EnsureFontDict(doc, "Times-Bold", *r);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *r);
  EXPECT_EQ(doc.size(), 4);
  // A font outside the core set with no reference yet is an error, and the document must not grow
  // on that path.
  Result<pdf::Ref> user = EnsureFontDict(doc, "Roboto-Regular", std::nullopt);
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error().message(),
            "pagrino: user font Roboto-Regular cannot be drawn: it was not opened for the "
            "document");
  EXPECT_EQ(doc.size(), 4);
}

} // namespace
} // namespace pagrino
