/*
 * Checks how a used TrueType font ends up in a PDF: the objects written by EmbedFont, the text of
 * the ToUnicode map and the subset tag. The embedding and map tests first shape a text, which
 * makes the font note the glyphs it used, and then embed or map those. Most glyph ids and widths
 * they expect are looked up in the same prepared font instead of being fixed here.
 */
#include "truetype/embedding.h"

#include "base/utf8.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "pdf/flate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>

namespace pagrino::truetype {
namespace {

// The program is prepared once and shared, while each call opens a new Font, so glyphs used by one
// test do not show up in another. A failed open gives null, which callers check before use.
std::unique_ptr<Font> openRoboto() {
  static const auto prepared = [] {
    auto font = PrepareTrueType(BuiltinFontProgram());
    EXPECT_TRUE(font.ok()) << font.error().message();
    return std::make_shared<const PreparedFont>(std::move(*font));
  }();
  auto font = Font::Open(prepared);
  EXPECT_TRUE(font.ok()) << font.error().message();
  return font.ok() ? std::move(*font) : nullptr;
}

// A failed ASSERT leaves only this helper, not the test that called it; characters the font lacks
// are collected and dropped here.
void show(Font& font, std::string_view text) {
  std::vector<char32_t> missing;
  ASSERT_TRUE(font.shape(text, false, "", missing).ok());
}

uint16_t glyphOf(const PreparedFont& f, char32_t c) {
  for (const auto& [code, glyph] : f.charMap) {
    if (code == c) {
      return glyph;
    }
  }
  // 0 is also the missing-glyph symbol, so an unmapped character looks like one drawn with that
  // symbol.
  return 0;
}

// The dictionary or stream an object (or a reference) stands for.
template <class T> const T& objectAt(const pdf::Document& doc, const pdf::Object* o) {
  // A static value keeps the returned reference valid after a failed lookup: the test records the
  // failure and goes on with an empty object.
  static const T none;
  const pdf::Object* r = o != nullptr ? doc.resolve(*o) : nullptr;
  const T* v = r != nullptr ? r->get<T>() : nullptr;
  EXPECT_NE(v, nullptr);
  return v != nullptr ? *v : none;
}

pdf::Object name(const char* n) { return pdf::Name{n}; }

TEST(EmbedFont, Type0OverCIDFontType2WithSubsetWidthsAndToUnicode) {
  auto font = openRoboto();
  ASSERT_NE(font, nullptr);
  const PreparedFont& f = font->prepared();
  show(*font, "AB");
  const uint16_t a = glyphOf(f, 'A');
  // The W array checked below groups consecutive glyph ids, so A and B must be neighbours to share
  // one run.
  ASSERT_EQ(glyphOf(f, 'B'), a + 1) << "the case wants two glyphs in a row";

  pdf::Document doc = pdf::Document::skeleton();
  Result<pdf::Ref> ref = EmbedFont(doc, *font);
  ASSERT_TRUE(ref.ok()) << ref.error().message();
  const pdf::Dict& type0 =
      objectAt<pdf::Dict>(doc, &doc.objects()[static_cast<size_t>(ref->number)].value());

  const pdf::Name* base = type0.find("BaseFont")->get<pdf::Name>();
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(std::regex_match(base->value, std::regex("[A-Z]{6}\\+Roboto-Regular")))
      << base->value;
  EXPECT_EQ(*type0.find("Type"), name("Font"));
  EXPECT_EQ(*type0.find("Subtype"), name("Type0"));
  EXPECT_EQ(*type0.find("Encoding"), name("Identity-H"));

  const pdf::Array* kids = type0.find("DescendantFonts")->get<pdf::Array>();
  ASSERT_TRUE(kids != nullptr && kids->size() == 1);
  const pdf::Dict& cid = objectAt<pdf::Dict>(doc, &(*kids)[0]);
  EXPECT_EQ(*cid.find("Subtype"), name("CIDFontType2"));
  EXPECT_EQ(*cid.find("BaseFont"), pdf::Object(*base));
  EXPECT_EQ(*cid.find("CIDToGIDMap"), name("Identity"));
  EXPECT_EQ(*cid.find("CIDSystemInfo"),
            pdf::Object(pdf::Dict{{"Registry", pdf::LiteralString{"Adobe"}},
                                  {"Ordering", pdf::LiteralString{"Identity"}},
                                  {"Supplement", 0}}));
  // Widths in thousandths of an em, one run per row of consecutive glyph ids.
  auto width = [&](uint16_t g) { return f.advanceWidths[g] * 1000.0 / 2048; };
  // Each run is a first glyph id and the widths from there on. If A were glyph 36, this would be 0
  // [w0] 36 [w36 w37]; glyph 0 is listed though the text does not use it. An advance of 1024 units
  // gives 1024 * 1000 / 2048 = 500.
  EXPECT_EQ(*cid.find("W"),
            pdf::Object(pdf::Array{0, pdf::Array{width(0)}, static_cast<int>(a),
                                   pdf::Array{width(a), width(static_cast<uint16_t>(a + 1))}}));

  const pdf::Dict& descriptor = objectAt<pdf::Dict>(doc, cid.find("FontDescriptor"));
  EXPECT_EQ(*descriptor.find("FontName"), pdf::Object(*base));
  EXPECT_EQ(*descriptor.find("Flags"), pdf::Object(4));
  // Unlike the widths, the ascent is rounded: 1900 units would give 927.73 and so 928.
  EXPECT_EQ(*descriptor.find("Ascent"),
            pdf::Object(static_cast<int64_t>(std::lround(f.ascender * 1000.0 / 2048))));
  const pdf::Stream& program = objectAt<pdf::Stream>(doc, descriptor.find("FontFile2"));
  EXPECT_EQ(*program.dict.find("Filter"), name("FlateDecode"));
  // Length1 counts the bytes before compression, so the stream is inflated first.
  Result<std::string> inflated = pdf::Inflate(program.data);
  ASSERT_TRUE(inflated.ok());
  EXPECT_EQ(*program.dict.find("Length1"), pdf::Object(static_cast<int64_t>(inflated->size())));
  EXPECT_EQ(*inflated, font->subset().value());

  const pdf::Stream& toUnicode = objectAt<pdf::Stream>(doc, type0.find("ToUnicode"));
  EXPECT_EQ(pdf::Inflate(toUnicode.data).value(), ToUnicodeCMap(*font));
  // The font file, descriptor, CID font, ToUnicode map and the Type0 font.
  EXPECT_EQ(doc.size(), 8);
}

TEST(ToUnicode, MapsEachGlyphToItsText) {
  auto font = openRoboto();
  ASSERT_NE(font, nullptr);
  // The missing-glyph symbol stands for the first character it was drawn for, here one above
  // U+FFFF (a surrogate pair); the ligature for three letters.
  show(*font, "\xF0\x9F\x98\x80 ffi");
  const PreparedFont& f = font->prepared();
  std::string hex;
  char b[8];
  std::snprintf(b, sizeof b, "%04X", glyphOf(f, ' '));
  const std::string space = b;
  const std::vector<uint16_t> used = font->usedGlyphs();
  // Missing-glyph symbol, space and ligature. Without the ligature, f and i would count separately
  // and make four; used[2] relies on ascending ids with the ligature last.
  ASSERT_EQ(used.size(), 3u);
  std::snprintf(b, sizeof b, "%04X", used[2]);
  const std::string ligature = b;
  // U+1F600 minus 0x10000 is 0xF600; its upper ten bits give D83D and its lower ten DE00.
  EXPECT_EQ(ToUnicodeCMap(*font), "/CIDInit /ProcSet findresource begin\n"
                                  "12 dict begin\n"
                                  "begincmap\n"
                                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) "
                                  "/Supplement 0 >> def\n"
                                  "/CMapName /Adobe-Identity-UCS def\n"
                                  "/CMapType 2 def\n"
                                  "1 begincodespacerange\n"
                                  "<0000> <FFFF>\n"
                                  "endcodespacerange\n"
                                  "3 beginbfchar\n"
                                  "<0000> <D83DDE00>\n"
                                  "<" +
                                      space +
                                      "> <0020>\n"
                                      "<" +
                                      ligature +
                                      "> <006600660069>\n"
                                      "endbfchar\n"
                                      "endcmap\n"
                                      "CMapName currentdict /CMap defineresource pop\n"
                                      "end\n"
                                      "end\n");
}

TEST(ToUnicode, AtMostAHundredCodesPerBlock) {
  auto font = openRoboto();
  ASSERT_NE(font, nullptr);
  // 26 + 26 + 32 + 32 letters: 116 glyphs with text, and the missing-glyph symbol without.
  std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char32_t c = 0x430; c < 0x470; ++c) {
    AppendRune(text, static_cast<int32_t>(c)); // Cyrillic а to ѯ
  }
  show(*font, text);
  const std::string cmap = ToUnicodeCMap(*font);
  // The CMap format allows at most 100 entries in a block, so 116 split into 100 and 16; an entry
  // for the missing-glyph symbol would make the second block 17.
  EXPECT_NE(cmap.find("\n100 beginbfchar\n"), std::string::npos);
  EXPECT_NE(cmap.find("\n16 beginbfchar\n"), std::string::npos);
  size_t blocks = 0;
  for (size_t at = cmap.find("endbfchar"); at != std::string::npos;
       at = cmap.find("endbfchar", at + 1)) {
    ++blocks;
  }
  EXPECT_EQ(blocks, 2u);
}

TEST(SubsetTag, SixCapitalsThatFollowTheGlyphs) {
  const std::string tag = SubsetTag("Roboto-Regular", {0, 36, 37});
  EXPECT_TRUE(std::regex_match(tag, std::regex("[A-Z]{6}"))) << tag;
  // The tag must repeat for the same input and change with either the glyphs or the name. Six
  // letters allow 26^6 = 308,915,776 tags, so the unequal checks hold for these inputs, not for
  // all.
  EXPECT_EQ(SubsetTag("Roboto-Regular", {0, 36, 37}), tag);
  EXPECT_NE(SubsetTag("Roboto-Regular", {0, 36, 38}), tag);
  EXPECT_NE(SubsetTag("Roboto-Bold", {0, 36, 37}), tag);
}

} // namespace
} // namespace pagrino::truetype
