#pragma once

#include "fonts/preparedFont.h"
#include "truetype/font.h"

#include <string>

namespace pagrino {

// The operators that show one shaped line in an installed font, each followed by one blank:
// the glyph ids as two-byte codes in hex strings (the font's encoding is Identity-H); where
// the shaping moved a glyph from where its width alone would put it (kerning, marks), the
// difference as a number in a TJ array, and a vertical offset as text rise (set back to 0 at
// the end); glyphs whose text the ToUnicode map cannot carry inside marked content that
// carries it. A line without any of that is "<...> Tj "; an empty line "<> Tj ".
std::string GlyphRunOperators(const truetype::ShapedLine& line, const PreparedFont& font, int size);

} // namespace pagrino
