#include "truetype/font.h"

#include "base/utf8.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <hb-ot.h>
#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <memory>
#include <string>
#include <vector>

namespace pagrino::truetype {
namespace {

std::shared_ptr<const PreparedFont> prepare(std::string_view program) {
  auto font = PrepareTrueType(program);
  EXPECT_TRUE(font.ok()) << font.error().message();
  return std::make_shared<const PreparedFont>(std::move(*font));
}

std::shared_ptr<const PreparedFont> roboto() {
  static const auto font = prepare(BuiltinFontProgram());
  return font;
}

std::shared_ptr<const PreparedFont> dejaVu() {
  static const std::string program = wendmark::test::slurp(WENDMARK_DEJAVU_SANS);
  static const auto font = prepare(program);
  return font;
}

std::unique_ptr<Font> open(std::shared_ptr<const PreparedFont> prepared) {
  auto font = Font::Open(std::move(prepared));
  EXPECT_TRUE(font.ok()) << font.error().message();
  return font.ok() ? std::move(*font) : nullptr;
}

uint16_t glyphOf(const PreparedFont& f, char32_t c) {
  for (const auto& [code, glyph] : f.charMap) {
    if (code == c) {
      return glyph;
    }
  }
  return 0;
}

struct Shaped {
  ShapedLine line;
  std::vector<char32_t> missing;
};

Shaped shape(Font& font, std::string_view text, bool rtl = false) {
  Shaped s;
  auto line = font.shape(text, rtl, "", s.missing);
  EXPECT_TRUE(line.ok()) << line.error().message();
  if (line.ok()) {
    s.line = std::move(*line);
  }
  return s;
}

// Glyph counts and the texts the glyphs stand for, script by script.
TEST(Shaping, GlyphsAndTheirText) {
  struct Case {
    const char* what;
    bool dejaVu;
    bool rtl;
    std::string text;
    std::vector<std::u32string> glyphTexts; // in drawing order
  };
  // Hebrew is drawn last letter first, with the flag and, by its script, without it; Latin with
  // the flag is drawn right to left too. Bytes that are no UTF-8 stand for U+FFFD.
  const Case cases[] = {
      {"Welsh", false, false, "Tŷ Ŵyn", {U"T", U"ŷ", U" ", U"Ŵ", U"y", U"n"}},
      {"Polish", false, false, "Łódź", {U"Ł", U"ó", U"d", U"ź"}},
      {"Greek", false, false, "Ωα", {U"Ω", U"α"}},
      {"Cyrillic", false, false, "Жи", {U"Ж", U"и"}},
      {"ligature", false, false, "office", {U"o", U"ffi", U"c", U"e"}},
      // A letter and its mark drawn as one glyph stand for the precomposed letter (NFC).
      {"composed mark", false, false, "e\u0301", {U"\u00E9"}},
      {"placed mark", false, false, "q\u0307", {U"q", U"\u0307"}},
      {"Hebrew, flag", true, true, "שלום", {U"ם", U"ו", U"ל", U"ש"}},
      {"Hebrew, script", true, false, "שלום", {U"ם", U"ו", U"ל", U"ש"}},
      {"Latin, flag", false, true, "ab", {U"b", U"a"}},
      {"no UTF-8", false, false, "a\xFF", {U"a", U"\uFFFD"}},
      {"nothing", false, false, "", {}},
  };
  for (const Case& c : cases) {
    auto font = open(c.dejaVu ? dejaVu() : roboto());
    ASSERT_NE(font, nullptr);
    const Shaped s = shape(*font, c.text, c.rtl);
    std::vector<std::u32string> texts;
    for (const Glyph& g : s.line.glyphs) {
      EXPECT_NE(g.id, 0) << c.what;
      texts.push_back(font->textOf(g.id));
    }
    EXPECT_EQ(texts, c.glyphTexts) << c.what;
    EXPECT_TRUE(s.line.actualTexts.empty()) << c.what;
    EXPECT_TRUE(s.missing.empty()) << c.what;
  }
}

TEST(Shaping, PositionsFromTheFont) {
  auto font = open(roboto());
  ASSERT_NE(font, nullptr);
  const PreparedFont& f = font->prepared();
  // Kerning: A and V come closer than their widths put them.
  const Shaped av = shape(*font, "AV");
  ASSERT_EQ(av.line.glyphs.size(), 2u);
  const uint16_t a = glyphOf(f, 'A');
  EXPECT_EQ(av.line.glyphs[0].id, a);
  EXPECT_LT(av.line.glyphs[0].advance, f.advanceWidths[a]);
  EXPECT_EQ(av.line.advance, av.line.glyphs[0].advance + av.line.glyphs[1].advance);
  // Without kerning the width is the sum of the glyphs' widths.
  const Shaped ii = shape(*font, "ii");
  EXPECT_EQ(ii.line.advance, 2 * f.advanceWidths[glyphOf(f, 'i')]);
  // A mark sits over its base: no advance of its own, moved up from the baseline.
  const Shaped mark = shape(*font, "q\xCC\x87");
  ASSERT_EQ(mark.line.glyphs.size(), 2u);
  EXPECT_EQ(mark.line.glyphs[1].advance, 0);
  EXPECT_NE(mark.line.glyphs[1].xOffset, 0);
  EXPECT_EQ(mark.line.advance, mark.line.glyphs[0].advance);
}

TEST(Shaping, MissingCharactersAreNamedOnceAndStillMapToText) {
  auto font = open(roboto());
  ASSERT_NE(font, nullptr);
  // Two characters Roboto lacks, one of them twice, and one above U+FFFF.
  const Shaped s = shape(*font, "\xE4\xB8\xAD"
                                "a\xE6\x96\x87\xE4\xB8\xAD\xF0\x9F\x98\x80");
  EXPECT_EQ(s.missing, (std::vector<char32_t>{0x4E2D, 0x6587, 0x1F600}));
  ASSERT_EQ(s.line.glyphs.size(), 5u);
  EXPECT_EQ(s.line.glyphs[0].id, 0);
  EXPECT_GT(s.line.glyphs[0].advance, 0) << "the missing-glyph symbol takes its room";
  // The missing-glyph symbol stands for the first character it was drawn for; the others are
  // carried by marked content, so that copied text is still what was written.
  EXPECT_EQ(font->textOf(0), U"中");
  ASSERT_EQ(s.line.actualTexts.size(), 2u);
  EXPECT_EQ(s.line.actualTexts[0].first, 2u);
  EXPECT_EQ(s.line.actualTexts[0].text, U"文");
  EXPECT_EQ(s.line.actualTexts[1].first, 4u);
  EXPECT_EQ(s.line.actualTexts[1].text, U"😀");
  // Missing characters of a later line are added to those already named.
  std::vector<char32_t> missing = {0x4E2D};
  ASSERT_TRUE(font->shape("\xE4\xB8\xAD\xE5\xAD\x97", false, "", missing).ok());
  EXPECT_EQ(missing, (std::vector<char32_t>{0x4E2D, 0x5B57}));
}

// One glyph, one text: é written precomposed and as e with a combining acute is one glyph,
// which stands for the precomposed letter in either order; no marked content is needed.
TEST(Shaping, ALetterTypedDecomposedMapsToItsComposedForm) {
  for (bool composedFirst : {true, false}) {
    auto font = open(roboto());
    ASSERT_NE(font, nullptr);
    const std::string composed = "\xC3\xA9", decomposed = "e\xCC\x81";
    const Shaped first = shape(*font, composedFirst ? composed : decomposed);
    const Shaped second = shape(*font, composedFirst ? decomposed : composed);
    ASSERT_EQ(first.line.glyphs.size(), 1u);
    ASSERT_EQ(second.line.glyphs.size(), 1u);
    EXPECT_EQ(first.line.glyphs[0].id, second.line.glyphs[0].id);
    EXPECT_TRUE(first.line.actualTexts.empty());
    EXPECT_TRUE(second.line.actualTexts.empty());
    EXPECT_EQ(font->textOf(first.line.glyphs[0].id), U"\u00E9");
  }
  // Marks in another order compose the same way; a mark that composes with nothing stays.
  auto font = open(roboto());
  ASSERT_NE(font, nullptr);
  const Shaped a = shape(*font, "a\xCC\x81"); // á
  ASSERT_EQ(a.line.glyphs.size(), 1u);
  EXPECT_EQ(font->textOf(a.line.glyphs[0].id), U"\u00E1");
}

// The subset is a font program again, with the glyphs shown and no others, under their ids.
std::string repeat(std::string_view piece, size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (size_t i = 0; i < n; ++i) {
    out += piece;
  }
  return out;
}

// A character whose own category is no mark but whose glyph the font classes as one: the font
// decides what shaping attaches. 0 when the font has none.
char32_t glyphClassedAsMark(const PreparedFont& f) {
  hb_blob_t* blob =
      hb_blob_create(f.fontData.view().data(), static_cast<unsigned>(f.fontData.view().size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  char32_t found = 0;
  for (const auto& [code, glyph] : f.charMap) {
    const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), code);
    if (category != HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK &&
        category != HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK &&
        category != HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK &&
        hb_ot_layout_get_glyph_class(face, glyph) == HB_OT_LAYOUT_GLYPH_CLASS_MARK) {
      found = code;
      break;
    }
  }
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return found;
}

// Each mark that shaping attaches looks back over the marks before it, so a long run of them
// would take the square of its length: more than 32 after one character are refused before
// shaping, with the invisible characters that shaping passes over among them counted too.
// Runs that scripts use, however many in a line, are shaped.
TEST(Shaping, LongMarkRunsAreRefused) {
  const std::string acute = "\xCC\x81";      // U+0301
  const std::string zwnj = "\xE2\x80\x8C";   // U+200C, default ignorable
  const std::string cgj = "\xCD\x8F";        // U+034F, a mark that is default ignorable
  const std::string vs1 = "\xEF\xB8\x80";    // U+FE00
  const std::string dotBelow = "\xCC\xA3";   // U+0323
  const std::string devaAa = "\xE0\xA4\xBE"; // U+093E, a spacing mark
  struct Case {
    const char* what;
    std::string text;
    std::string error; // "" when the line is shaped
  };
  const std::string tail = "; at most 32 may follow one character";
  const Case cases[] = {
      {"32 marks", "a" + repeat(acute, 32), ""},
      {"33 marks", "a" + repeat(acute, 33), "pagrino: 33 combining marks follow U+0061" + tail},
      {"33 of two kinds", "xy" + repeat(acute + dotBelow, 16) + acute,
       "pagrino: 33 combining marks follow U+0079" + tail},
      {"spacing marks", "a" + repeat(devaAa, 40),
       "pagrino: 40 combining marks follow U+0061" + tail},
      {"marks first in the line", repeat(acute, 33) + "a",
       "pagrino: a line begins with 33 combining marks" + tail},
      {"invisible characters between marks", "a" + repeat(repeat(acute, 10) + zwnj, 3),
       "pagrino: 33 combining marks follow U+0061" + tail},
      {"joiners and selectors", "a" + repeat(cgj + vs1 + acute, 11),
       "pagrino: 33 combining marks follow U+0061" + tail},
      {"a base after each run", repeat("a" + repeat(acute, 32), 2000), ""},
      {"the second run too long", "a" + acute + " b" + repeat(acute, 50),
       "pagrino: 50 combining marks follow U+0062" + tail},
      {"200,000 marks", "a" + repeat(acute, 200000),
       "pagrino: 200000 combining marks follow U+0061" + tail},
  };
  auto font = open(roboto());
  ASSERT_NE(font, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char32_t> missing;
    auto line = font->shape(c.text, false, "", missing);
    if (c.error.empty()) {
      ASSERT_TRUE(line.ok()) << line.error().message();
      EXPECT_FALSE(line->glyphs.empty());
    } else {
      ASSERT_FALSE(line.ok());
      EXPECT_EQ(line.error().message(), c.error);
    }
  }

  // A glyph that the font draws as a mark counts as one, whatever its character's category:
  // Roboto has U+F6C3, a private use character for a comma accent.
  const char32_t c = glyphClassedAsMark(*roboto());
  ASSERT_NE(c, 0u);
  std::string mark;
  AppendRune(mark, static_cast<int32_t>(c));
  std::vector<char32_t> missing;
  EXPECT_TRUE(font->shape("a" + repeat(mark, 32), false, "", missing).ok());
  auto line = font->shape("a" + repeat(mark, 33), false, "", missing);
  ASSERT_FALSE(line.ok());
  EXPECT_EQ(line.error().message(), "pagrino: 33 combining marks follow U+0061" + tail);
}

TEST(Subset, KeepsTheGlyphsShownUnderTheirIds) {
  auto font = open(roboto());
  ASSERT_NE(font, nullptr);
  const PreparedFont& f = font->prepared();
  ASSERT_TRUE(shape(*font, "Ty").missing.empty());
  ASSERT_TRUE(shape(*font, "\xC5\xB7").missing.empty());
  const std::vector<uint16_t> used = font->usedGlyphs();
  const uint16_t t = glyphOf(f, 'T'), y = glyphOf(f, 'y'), yHat = glyphOf(f, 0x177);
  EXPECT_EQ(used, (std::vector<uint16_t>{0, std::min(t, y), std::max(t, y), yHat}));

  Result<std::string> program = font->subset();
  ASSERT_TRUE(program.ok()) << program.error().message();
  EXPECT_LT(program->size(), f.fontData.size() / 5);

  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(program->data()),
                               static_cast<FT_Long>(program->size()), 0, &face),
            0);
  EXPECT_GT(face->num_glyphs, yHat);
  auto points = [&](uint16_t glyph) {
    EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << glyph;
    return face->glyph->outline.n_points;
  };
  auto advance = [&](uint16_t glyph) {
    EXPECT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << glyph;
    return face->glyph->metrics.horiAdvance;
  };
  for (uint16_t g : {t, y, yHat}) {
    EXPECT_GT(points(g), 0) << g;
    EXPECT_EQ(advance(g), f.advanceWidths[g]) << g;
  }
  EXPECT_GT(points(0), 0) << "the missing-glyph symbol keeps its outline";
  // The layout tables serve no one once the text is shaped.
  for (FT_ULong tag : {FT_MAKE_TAG('G', 'S', 'U', 'B'), FT_MAKE_TAG('G', 'P', 'O', 'S'),
                       FT_MAKE_TAG('G', 'D', 'E', 'F')}) {
    FT_ULong length = 0;
    EXPECT_NE(FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length), 0) << tag;
  }
  FT_ULong glyf = 0;
  EXPECT_EQ(FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &glyf), 0);
  EXPECT_EQ(points(glyphOf(f, 'Z')), 0) << "a glyph no page shows is empty";
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// The subset is made from the characters of the shown glyphs when that gives the same glyphs,
// and from the glyph ids otherwise (a glyph that no character maps to, the missing-glyph
// symbol alone); either way its bytes are those that the glyph ids give.
TEST(Subset, SameBytesWhicheverWayItIsMade) {
  struct Case {
    const char* what;
    bool dejaVu;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"Welsh address",
       false,
       {"Ysbyty Gwynedd", "Penrhosgarnedd", "Bangor, TÅ· Glas", "LL57 2PW"}},
      {"Polish, Greek, Cyrillic",
       false,
       {"ÅÃ³"
        "dÅº",
        "Î©Î± Ð"}},
      {"ligature", false, {"office"}},
      {"a glyph of no character (j with acute: dotless j)", false, {"j\xCC\x81 Gwyn"}},
      {"missing character", false, {"aä¸"}},
      {"nothing shown", false, {}},
      {"Hebrew", true, {"×©×××"}},
  };
  for (const Case& c : cases) {
    auto font = open(c.dejaVu ? dejaVu() : roboto());
    ASSERT_NE(font, nullptr);
    for (const std::string& line : c.lines) {
      shape(*font, line);
    }
    Result<std::string> fast = font->subset();
    Result<std::string> slow = font->subsetFromGlyphIds();
    ASSERT_TRUE(fast.ok() && slow.ok()) << c.what;
    EXPECT_TRUE(*fast == *slow) << c.what << ": " << fast->size() << " against " << slow->size()
                                << " bytes";
  }
}

// The prepared built-in font's character map is the shaping library's, entry for entry, so
// that every cover sheet's subset is made the fast way with the same bytes.
TEST(Subset, BuiltinFontCharacterMapIsTheShapingLibrarys) {
  const PreparedFont& f = *roboto();
  hb_blob_t* blob = hb_blob_create(f.fontData.data(), static_cast<unsigned>(f.fontData.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  hb_set_t* chars = hb_set_create();
  hb_face_collect_unicodes(face, chars);
  std::vector<std::pair<uint32_t, uint16_t>> library;
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(chars, &c);) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0) {
      library.emplace_back(c, static_cast<uint16_t>(glyph));
    }
  }
  hb_set_destroy(chars);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  EXPECT_GT(library.size(), 1000u);
  EXPECT_TRUE(library == f.charMap) << library.size() << " against " << f.charMap.size();
}

} // namespace
} // namespace pagrino::truetype
