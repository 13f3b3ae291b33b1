#pragma once

#include "composer/values/geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The 14 standard fonts: metrics, the one-byte text encoding and literal-string escaping.
namespace pagrino {

// Per-code metrics of one standard font, for the layout's hot paths: look a font up once,
// then index its widths by code.
struct CoreFontMetrics {
  std::string_view name;
  Rectangle fbox;
  std::array<std::uint16_t, 256> codeWidths; // glyph units; 1000 for a code without a glyph
};

// nullptr when fontName is not one of the 14 standard fonts.
const CoreFontMetrics* FindCoreFont(std::string_view fontName);

// True for exactly the 14 standard font names (case matters).
bool IsCoreFont(std::string_view fontName);
// The 14 names in byte order.
const std::vector<std::string>& CoreFontNames();

// Font bounding box in glyph units (1000 per em).
Rectangle BoundingBox(std::string_view fontName);
double LineHeight(std::string_view fontName, int size);
double Ascent(std::string_view fontName, int size);
// Advance width of one code in glyph units; 1000 for a code without a glyph.
int CharWidth(std::string_view fontName, unsigned char code);
// Sum of CharWidth over the bytes.
int GlyphSpaceWidth(std::string_view bytes, std::string_view fontName);

// UTF-8 to the one-byte encoding (Latin-1, the code page 1252 high codes, else a space). The
// characters that became spaces are appended to missing, each once, when it is given.
std::string DecodeUTF8ToByte(std::string_view text, std::vector<char32_t>* missing = nullptr);
// True when the one-byte encoding has the character: up to U+00FF and the 27 high codes.
bool CoreEncodingHas(char32_t c);
// The bytes escaped for a PDF literal string (without the parentheses).
std::string Escape(std::string_view bytes);

} // namespace pagrino
