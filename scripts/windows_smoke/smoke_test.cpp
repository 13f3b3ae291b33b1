// GoogleTest and GoogleMock from the dependency prefix, run under wine by CTest. Each case
// drives one library through a path the Windows build relies on: exceptions thrown across
// the static yaml-cpp, zlib round trips, HarfBuzz's built-in Unicode data, FreeType's error
// path.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <yaml-cpp/yaml.h>
#include <zlib.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(YamlCpp, ReadsNestedMapsAndSequences) {
  const YAML::Node doc = YAML::Load("page:\n  size: [595, 842]\n  margin: 36\nname: Tŷ\n");
  EXPECT_THAT(doc["page"]["size"].as<std::vector<int>>(), ElementsAre(595, 842));
  EXPECT_EQ(doc["page"]["margin"].as<int>(), 36);
  EXPECT_EQ(doc["name"].as<std::string>(), "Tŷ");
  EXPECT_FALSE(doc["missing"]);
}

TEST(YamlCpp, ThrowsOnMalformedInputWithItsPosition) {
  try {
    YAML::Load("a: [1, 2\nb: 3\n");
    FAIL() << "an unclosed sequence was accepted";
  } catch (const YAML::ParserException& e) {
    EXPECT_GE(e.mark.line, 0);
    EXPECT_THAT(std::string(e.what()), HasSubstr("yaml-cpp"));
  }
  EXPECT_THROW(YAML::Load("x: 1")["x"].as<std::vector<int>>(), YAML::BadConversion);
}

TEST(Zlib, DeflateRoundTripRestoresTheBytes) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "BT /F1 12 Tf 72 720 Td (Cover sheet) Tj ET\n";
  uLongf packed_size = compressBound(text.size());
  std::vector<Bytef> packed(packed_size);
  ASSERT_EQ(compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(text.data()),
                      text.size(), Z_BEST_COMPRESSION),
            Z_OK);
  EXPECT_LT(packed_size, text.size() / 20);

  std::string back(text.size(), '\0');
  uLongf back_size = back.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(back.data()), &back_size, packed.data(), packed_size),
      Z_OK);
  EXPECT_EQ(back_size, text.size());
  EXPECT_EQ(back, text);

  // A damaged stream is refused, not inflated into garbage.
  packed[packed_size / 2] ^= 0xFF;
  back_size = back.size();
  EXPECT_NE(
      uncompress(reinterpret_cast<Bytef*>(back.data()), &back_size, packed.data(), packed_size),
      Z_OK);
}

TEST(HarfBuzz, BuiltInUnicodeDataGuessesScriptAndDirection) {
  struct Case {
    const char* text;
    hb_script_t script;
    hb_direction_t direction;
  };
  const Case cases[] = {
      {"T\xC5\xB7", HB_SCRIPT_LATIN, HB_DIRECTION_LTR},                         // Tŷ
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", HB_SCRIPT_HEBREW, HB_DIRECTION_RTL}, // שלום
      {"\xCE\xB1\xCE\xB2", HB_SCRIPT_GREEK, HB_DIRECTION_LTR},                  // αβ
  };
  for (const Case& c : cases) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_add_utf8(buf, c.text, -1, 0, -1);
    hb_buffer_guess_segment_properties(buf);
    EXPECT_EQ(hb_buffer_get_script(buf), c.script) << c.text;
    EXPECT_EQ(hb_buffer_get_direction(buf), c.direction) << c.text;
    hb_buffer_destroy(buf);
  }
  // Composition through the built-in functions: y + U+0302 COMBINING CIRCUMFLEX is ŷ.
  hb_codepoint_t composed = 0;
  EXPECT_TRUE(hb_unicode_compose(hb_unicode_funcs_get_default(), 'y', 0x302, &composed));
  EXPECT_EQ(composed, 0x177u);
}

TEST(FreeType, RefusesBytesThatAreNoFont) {
  FT_Library ft = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  // Long enough for every driver to read its header: shorter input ends in a read error.
  std::string junk;
  while (junk.size() < 1024)
    junk += "not a font ";
  FT_Face face = nullptr;
  EXPECT_EQ(FT_New_Memory_Face(ft, reinterpret_cast<const FT_Byte*>(junk.data()),
                               static_cast<FT_Long>(junk.size()), 0, &face),
            FT_Err_Unknown_File_Format);
  EXPECT_EQ(face, nullptr);
  FT_Done_FreeType(ft);
}
