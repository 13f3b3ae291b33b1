#pragma once

#include <cstdint>

// The generated metrics of the 14 standard fonts (src/composer/pageFonts/standardFontTables.cpp).
namespace pagrino::corefont {

struct FontData {
  const char* name;
  int fbox[4];                   // LL.X, LL.Y, UR.X, UR.Y in glyph units
  const char* const* glyphNames; // sorted in byte order
  const std::uint16_t* widths;   // advance widths, parallel to glyphNames
  int glyphCount;
  const char* const* encoding;     // 256 entries: code to glyph name, nullptr for none
  const std::uint16_t* codeWidths; // 256 entries: width of each code's glyph, 1000 for none
};

inline constexpr int kFontCount = 14;
// In byte order of the names.
extern const FontData kFonts[kFontCount];

} // namespace pagrino::corefont
