#pragma once

#include "composer/types/geometry.h"

#include <array>
#include <cstdint>
#include <string_view>

// Per-code metrics of one standard font, for the layout's hot paths: look a font up once,
// then index its widths by code.
namespace pagrino {

struct CoreFontMetrics {
  std::string_view name;
  Rectangle fbox;
  std::array<std::uint16_t, 256> codeWidths; // glyph units; 1000 for a code without a glyph
};

// nullptr when fontName is not one of the 14 standard fonts.
const CoreFontMetrics* FindCoreFont(std::string_view fontName);

} // namespace pagrino
