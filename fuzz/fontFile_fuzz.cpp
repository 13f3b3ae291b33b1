// Font files come from users (pagrino fonts install): any bytes must prepare into a font or give
// a reason, and a font that prepares and that the drawing check lets through must go into a
// prepared-font file and back, shape text and embed as a subset, without a crash, a hang or a
// runaway allocation. The seeds are subsets of Roboto Regular (a few glyphs each, with their
// kerning, ligatures and marks), cut with HarfBuzz's subsetter.
#include "composer/layout/glyphRun.h"
#include "fonts/fontPreparer.h"
#include "fonts/preparedFont.h"
#include "pdf/document.h"
#include "truetype/embedding.h"
#include "truetype/font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto prepared = PrepareTrueType(bytes);
  if (!prepared.ok()) {
    if (prepared.error().message().empty()) {
      __builtin_trap();
    }
    return 0;
  }
  // What installation writes is read back the same.
  const std::string file = EncodePreparedFont(*prepared);
  auto decoded = DecodePreparedFont(file);
  if (!decoded.ok()) {
    return 0; // a font that installation refuses for its name
  }
  if (EncodePreparedFont(*decoded) != file) {
    __builtin_trap();
  }
  auto font = std::make_shared<const PreparedFont>(std::move(*decoded));
  if (Error e = truetype::CheckDrawable(font)) {
    if (e.message().empty()) {
      __builtin_trap();
    }
    return 0;
  }
  auto opened = truetype::Font::Open(font);
  if (!opened.ok()) {
    __builtin_trap();
  }
  std::vector<char32_t> missing;
  for (const std::string_view text :
       {"AVTo Wa fi ffl", "e\xcc\x81 \xc5\xb5 \xc4\x85 \xe4\xb8\xad"}) {
    for (const bool rtl : {false, true}) {
      auto line = (*opened)->shape(text, rtl, rtl ? "ar" : "cy", missing);
      if (!line.ok()) {
        __builtin_trap();
      }
      (void)GlyphRunOperators(*line, (*opened)->prepared(), 14);
    }
  }
  pdf::Document doc = pdf::Document::skeleton();
  // The drawing check subset the font: a subset of other glyphs of it must be made as well.
  if (!truetype::EmbedFont(doc, **opened).ok()) {
    __builtin_trap();
  }
  return 0;
}
