/*
 * Tests the byte format of a prepared font and the making of one from a TrueType program.
 * smallFont supplies a tiny valid font; it is encoded, decoded and compared by expectSame, or
 * damaged on purpose to see which reason DecodePreparedFont gives. The built-in program then goes
 * through PrepareTrueType and the same round trip. The last test feeds the preparer input that is
 * no usable font.
 */
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "fonts/preparedFont.h"

#include <gtest/gtest.h>

#include <functional>

namespace pagrino {
namespace {

// The damage cases rely on these sizes: a name of 12 bytes, 4 char map entries, 4 glyphs and 18
// program bytes make 110 bytes when encoded. Changing one of them shifts the numbers in the
// expected reasons.
PreparedFont smallFont() {
  PreparedFont f;
  f.postScriptName = "Test-Regular";
  f.unitsPerEm = 1000;
  f.bboxLLx = -100;
  f.bboxLLy = -250;
  f.bboxURx = 1200;
  f.bboxURy = 950;
  f.ascender = 900;
  f.descender = -220;
  f.capHeight = 700;
  // Entries must ascend by code point and name glyphs below 4, the number of advance widths. Two
  // code points may share a glyph, as 0x20 and 0x1F600 do.
  f.charMap = {{0x20, 1}, {0x41, 2}, {0x20AC, 3}, {0x1F600, 1}};
  f.advanceWidths = {0, 250, 600, 556};
  // The length is given because the text starts with a NUL byte, at which a plain C string would
  // end; 18 counts the literal's closing NUL as well.
  f.fontData = SharedBytes(std::string("\0\1\0\0 font program", 18));
  return f;
}

void expectSame(const PreparedFont& a, const PreparedFont& b) {
  EXPECT_EQ(a.postScriptName, b.postScriptName);
  EXPECT_EQ(a.unitsPerEm, b.unitsPerEm);
  EXPECT_EQ(a.bboxLLx, b.bboxLLx);
  EXPECT_EQ(a.bboxLLy, b.bboxLLy);
  EXPECT_EQ(a.bboxURx, b.bboxURx);
  EXPECT_EQ(a.bboxURy, b.bboxURy);
  EXPECT_EQ(a.ascender, b.ascender);
  EXPECT_EQ(a.descender, b.descender);
  EXPECT_EQ(a.capHeight, b.capHeight);
  EXPECT_EQ(a.charMap, b.charMap);
  EXPECT_EQ(a.advanceWidths, b.advanceWidths);
  EXPECT_EQ(a.fontData.view(), b.fontData.view());
}

// Overwrites four bytes with v, lowest byte first: 100000 (0x186A0) becomes A0 86 01 00. The
// length stays the same and the checksum is not renewed; at + 4 must not exceed the size of s.
void putU32(std::string& s, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) {
    s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

TEST(PreparedFont, RoundTrip) {
  const PreparedFont f = smallFont();
  const std::string data = EncodePreparedFont(f);
  // Header, name, 4 map entries of 6 bytes, 4 widths of 2 and the program: 48 + 12 + 24 + 8 + 18 =
  // 110.
  EXPECT_EQ(data.size(), 48u + 12 + 4 * 6 + 4 * 2 + 18);
  auto back = DecodePreparedFont(data);
  ASSERT_TRUE(back.ok()) << back.error().message();
  expectSame(*back, f);
}

TEST(PreparedFont, DamagedFilesGiveClearReasons) {
  const std::string good = EncodePreparedFont(smallFont());
  struct Case {
    const char* what;
    std::function<std::string()> make;
    std::string reason;
  };
  // Re-encoded with a fresh checksum, so that only the named fault is left.
  const auto encoded = [](std::function<void(PreparedFont&)> change) {
    PreparedFont f = smallFont();
    change(f);
    return EncodePreparedFont(f);
  };
  // The order of the checks shows here. Edited copies keep their old checksum, yet a wrong version
  // or an oversized count is the reason given, so those limits are tested before the length and
  // the checksum.
  const std::vector<Case> cases = {
      {"empty", [] { return std::string(); }, "not a prepared font (bad magic)"},
      {"foreign", [] { return std::string("\0\1\0\0\0\x12\x01\0", 8); },
       "not a prepared font (bad magic)"},
      {"text", [] { return std::string("validationMode: x\n"); },
       "not a prepared font (bad magic)"},
      {"magic only", [&] { return good.substr(0, 5); },
       "damaged prepared font (truncated: 5 of 48 header bytes)"},
      {"header cut", [&] { return good.substr(0, 30); },
       "damaged prepared font (truncated: 30 of 48 header bytes)"},
      {"body cut", [&] { return good.substr(0, good.size() - 1); },
       "damaged prepared font (length: header says 110 bytes, file has 109)"},
      {"trailing byte", [&] { return good + "x"; },
       "damaged prepared font (length: header says 110 bytes, file has 111)"},
      {"version",
       [&] {
         std::string s = good;
         s[8] = 2;
         return s;
       },
       "prepared font version 2 is not supported (expected 1)"},
      {"huge glyph count",
       [&] {
         std::string s = good;
         putU32(s, 36, 0xFFFFFFFF);
         return s;
       },
       "damaged prepared font (4294967295 glyphs, expected 1 to 65535)"},
      {"huge char map",
       [&] {
         std::string s = good;
         putU32(s, 32, 0x7FFFFFFF);
         return s;
       },
       "damaged prepared font (2147483647 char map entries, at most 1114112)"},
      {"huge font program",
       [&] {
         std::string s = good;
         putU32(s, 40, 0xFFFFFFF0);
         return s;
       },
       "damaged prepared font (font program of 4294967280 bytes, at most 67108864)"},
      {"huge name",
       [&] {
         std::string s = good;
         putU32(s, 28, 100000);
         return s;
       },
       "damaged prepared font (name length 100000, expected 1 to 127)"},
      {"counts that fit the size together",
       [&] {
         // An entry of 6 bytes is traded for three widths of 2, so the length check cannot notice
         // and the checksum must.
         std::string s = good;
         putU32(s, 32, 3); // one char map entry less ...
         putU32(s, 36, 7); // ... three glyphs more: still 110 bytes in all
         return s;
       },
       "damaged prepared font (checksum mismatch)"},
      {"flipped byte",
       [&] {
         std::string s = good;
         s[good.size() - 3] ^= 1;
         return s;
       },
       "damaged prepared font (checksum mismatch)"},
      {"unsorted char map",
       [&] { return encoded([](PreparedFont& f) { std::swap(f.charMap[0], f.charMap[1]); }); },
       "damaged prepared font (char map not in ascending order)"},
      {"glyph beyond count",
       [&] { return encoded([](PreparedFont& f) { f.charMap[1].second = 4; }); },
       "damaged prepared font (glyph 4 of 4)"},
      {"code point beyond Unicode",
       [&] { return encoded([](PreparedFont& f) { f.charMap[3].first = 0x110000; }); },
       "damaged prepared font (code point 1114112 beyond Unicode)"},
      {"units per em", [&] { return encoded([](PreparedFont& f) { f.unitsPerEm = 0; }); },
       "damaged prepared font (units per em 0)"},
      {"name with a blank",
       [&] { return encoded([](PreparedFont& f) { f.postScriptName = "A B"; }); },
       "damaged prepared font (PostScript name holds a byte outside ! to ~)"},
  };
  for (const auto& c : cases) {
    auto font = DecodePreparedFont(c.make());
    // ASSERT, since error() is read next and needs a failed result.
    ASSERT_FALSE(font.ok()) << c.what;
    EXPECT_EQ(font.error().message(), c.reason) << c.what;
  }
}

TEST(PreparedFont, BuiltinFontPrepares) {
  const std::string_view program = BuiltinFontProgram();
  ASSERT_EQ(program.size(), 305608u);
  EXPECT_EQ(program.substr(0, 4), std::string_view("\0\1\0\0", 4)); // TrueType outlines

  auto font = PrepareTrueType(program);
  ASSERT_TRUE(font.ok()) << font.error().message();
  EXPECT_EQ(font->postScriptName, "Roboto-Regular");
  EXPECT_EQ(font->unitsPerEm, 2048);
  EXPECT_GT(font->ascender, 0);
  EXPECT_LT(font->descender, 0);
  EXPECT_GT(font->capHeight, 0);
  EXPECT_LT(font->capHeight, font->ascender);
  EXPECT_LT(font->bboxLLx, font->bboxURx);
  EXPECT_LT(font->bboxLLy, font->bboxURy);
  EXPECT_EQ(font->fontData.view(), program);

  // Returns -1 for a code without an entry. Glyph 0 is the missing-glyph shape in TrueType, so the
  // checks below ask for more than 0; they must also come before the results are used as indices,
  // where -1 cast to size_t would be far out of range.
  const auto glyphOf = [&](uint32_t code) -> int {
    for (const auto& [c, g] : font->charMap) {
      if (c == code) {
        return g;
      }
    }
    return -1;
  };
  const int space = glyphOf(' ');
  const int m = glyphOf('M');
  const int i = glyphOf('i');
  ASSERT_GT(space, 0);
  ASSERT_GT(m, 0);
  ASSERT_GT(i, 0);
  ASSERT_GT(glyphOf(0x20AC), 0); // euro sign
  // A proportional font: M is wider than i, and both are wider than nothing.
  EXPECT_GT(font->advanceWidths[static_cast<size_t>(m)],
            font->advanceWidths[static_cast<size_t>(i)]);
  EXPECT_GT(font->advanceWidths[static_cast<size_t>(space)], 0);

  auto back = DecodePreparedFont(EncodePreparedFont(*font));
  ASSERT_TRUE(back.ok()) << back.error().message();
  expectSame(*back, *font);
}

TEST(PreparedFont, PreparerRejectsWhatIsNoFont) {
  const std::string program(BuiltinFontProgram());
  struct Case {
    const char* what;
    std::string junk;
    const char* reason;
  };
  // The whole message is compared, FreeType's error number included, so these lines depend on the
  // FreeType in use. The cut program keeps its TrueType signature within its first 1000 bytes, so
  // the refusal must come from reading further.
  const Case cases[] = {
      {"nothing", "", "not a font file, or a damaged one (FreeType error 85)"},
      {"text", std::string(4096, 'x'), "not a font file"},
      {"a prepared font", EncodePreparedFont(smallFont()),
       "not a font file, or a damaged one (FreeType error 85)"},
      {"a cut font program", program.substr(0, 1000),
       "not a font file, or a damaged one (FreeType error 144)"},
  };
  for (const Case& c : cases) {
    auto font = PrepareTrueType(c.junk);
    ASSERT_FALSE(font.ok()) << c.what;
    EXPECT_EQ(font.error().message(), c.reason) << c.what;
  }
}

} // namespace
} // namespace pagrino
