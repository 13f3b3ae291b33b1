#pragma once

#include "base/error.h"
#include "pdf/document.h"
#include "truetype/font.h"

#include <cstdint>
#include <string>
#include <vector>

// An installed font in the document: a Type0 font with the Identity-H encoding over a
// CIDFontType2 font whose glyph ids are the codes, the subset font program (compressed) and a
// ToUnicode map, so that text can be searched and copied.
namespace pagrino::truetype {

// Adds the font's objects, with the glyphs the document shows so far, and returns the
// reference of the Type0 font. Called once per font per document, after every page is drawn.
Result<pdf::Ref> EmbedFont(pdf::Document& doc, const Font& font);

// The six capital letters in front of a subset's font name; the same glyphs of the same font
// always give the same tag.
std::string SubsetTag(const std::string& postScriptName, const std::vector<uint16_t>& glyphs);

// The ToUnicode CMap of the glyphs shown so far that stand for text.
std::string ToUnicodeCMap(const Font& font);

} // namespace pagrino::truetype
