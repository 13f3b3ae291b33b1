#pragma once

#include "composer/draw/page.h"
#include "composer/font/fontMap.h"
#include "composer/types/geometry.h"
#include "output/error.h"
#include "output/pdf/document.h"

#include <string>
#include <string_view>
#include <vector>

// The 14 standard fonts: metrics, the one-byte text encoding, literal-string escaping,
// page resource names and font dictionaries.
namespace pagrino {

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
int glyphSpaceWidth(std::string_view bytes, std::string_view fontName);

// UTF-8 to the one-byte encoding (Latin-1, the code page 1252 high codes, else a space).
std::string DecodeUTF8ToByte(std::string_view text);
// The bytes escaped for a PDF literal string (without the parentheses).
std::string Escape(std::string_view bytes);
std::string PrepBytes(std::string_view bytes, std::string_view fontName);

// The page's resource name for a font, entering it in the page's and the document's map.
std::string idForFontName(const std::string& fontName, const std::string& lang, FontMap& pageFm,
                          FontMap& docFm, int pageNr);

// The font object of a font: existing when given, else a new font dictionary.
Result<pdf::Ref> EnsureFontDict(pdf::Document& doc, const std::string& fontName,
                                const std::string& lang, const std::string& script, bool embed,
                                std::optional<pdf::Ref> existing);
pdf::Dict coreFontDict(const std::string& fontName);

} // namespace pagrino
