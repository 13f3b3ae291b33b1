// Text in an installed font comes from descriptions users write and from the directory's
// answers: any bytes must shape, turn into operators and into an embedded subset without a
// crash, a hang or a runaway allocation. The first byte picks the direction and the language,
// the rest is the text, one line per line feed, shaped in the built-in font.
#include "composer/layout/glyphRun.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "pdf/document.h"
#include "truetype/embedding.h"
#include "truetype/font.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace {

std::shared_ptr<const pagrino::PreparedFont> builtin() {
  static const auto font = [] {
    auto prepared = pagrino::PrepareTrueType(pagrino::BuiltinFontProgram());
    if (!prepared.ok()) {
      __builtin_trap();
    }
    return std::make_shared<const pagrino::PreparedFont>(std::move(*prepared));
  }();
  return font;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  if (size == 0) {
    return 0;
  }
  static constexpr std::string_view kLanguages[] = {"", "cy", "ar", "tr"};
  const bool rtl = (data[0] & 1) != 0;
  const std::string_view lang = kLanguages[(data[0] >> 1) & 3];
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  auto font = truetype::Font::Open(builtin());
  if (!font.ok()) {
    __builtin_trap();
  }
  std::vector<char32_t> missing;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    auto line = (*font)->shape(text.substr(start, end - start), rtl, lang, missing);
    if (!line.ok()) {
      __builtin_trap();
    }
    int64_t advance = 0;
    size_t next = 0;
    for (const truetype::Glyph& g : line->glyphs) {
      advance += g.advance;
    }
    for (const truetype::ActualText& a : line->actualTexts) {
      // Spans follow each other, each over glyphs of the line, each with its text.
      if (a.first < next || a.count == 0 || a.first + a.count > line->glyphs.size() ||
          a.text.empty()) {
        __builtin_trap();
      }
      next = a.first + a.count;
    }
    if (advance != line->advance) {
      __builtin_trap();
    }
    (void)GlyphRunOperators(*line, (*font)->prepared(), 14);
    start = end + 1;
  }
  pdf::Document doc = pdf::Document::skeleton();
  if (!truetype::EmbedFont(doc, **font).ok()) {
    __builtin_trap();
  }
  return 0;
}
