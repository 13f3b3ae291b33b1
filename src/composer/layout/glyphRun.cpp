#include "composer/layout/glyphRun.h"

#include "base/utf8.h"
#include "composer/layout/draw.h"

namespace pagrino {
namespace {

// A text string for marked content: UTF-16BE with its byte order mark, in hex.
void appendTextString(std::string& out, const std::u32string& text) {
  out += "<FEFF";
  AppendUTF16Hex(out, text);
  out += '>';
}

// Collects the strings and numbers of one TJ array and writes it as Tj when it holds a single
// string.
class ShowWriter {
public:
  explicit ShowWriter(std::string& out) : out_(out) {}

  void glyph(uint16_t id) {
    if (!inString_) {
      if (!items_.empty()) {
        items_ += ' ';
      }
      items_ += '<';
      inString_ = true;
      ++strings_;
    }
    AppendHex4(items_, id);
  }

  void adjust(double thousandths) {
    closeString();
    if (!items_.empty()) {
      items_ += ' ';
    }
    AppendFixed(items_, thousandths, 2);
    numbers_ = true;
  }

  void flush() {
    closeString();
    if (items_.empty()) {
      return;
    }
    if (strings_ == 1 && !numbers_) {
      out_ += items_;
      out_ += " Tj ";
    } else {
      out_ += '[';
      out_ += items_;
      out_ += "] TJ ";
    }
    items_.clear();
    strings_ = 0;
    numbers_ = false;
  }

private:
  void closeString() {
    if (inString_) {
      items_ += '>';
      inString_ = false;
    }
  }

  std::string& out_;
  std::string items_;
  bool inString_ = false;
  int strings_ = 0;
  bool numbers_ = false;
};

} // namespace

std::string GlyphRunOperators(const truetype::ShapedLine& line, const PreparedFont& font,
                              int size) {
  std::string out;
  if (line.glyphs.empty()) {
    out = "<> Tj ";
    return out;
  }
  const double unitsPerEm = font.unitsPerEm;
  ShowWriter show(out);
  auto actual = line.actualTexts.begin();
  int32_t rise = 0; // font units
  int64_t pen = 0;  // where the pen should go before the next glyph, past where PDF puts it
  for (size_t i = 0; i < line.glyphs.size(); ++i) {
    const truetype::Glyph& g = line.glyphs[i];
    if (actual != line.actualTexts.end() && actual->first == i) {
      show.flush();
      out += "/Span <</ActualText ";
      appendTextString(out, actual->text);
      out += ">> BDC ";
    }
    if (g.yOffset != rise) {
      show.flush();
      rise = g.yOffset;
      AppendFixed(out, static_cast<double>(rise) * size / unitsPerEm, 2);
      out += " Ts ";
    }
    pen += g.xOffset;
    if (pen != 0) {
      // A positive number in a TJ array moves the next glyph to the left.
      show.adjust(static_cast<double>(-pen) * 1000 / unitsPerEm);
    }
    show.glyph(g.id);
    // PDF moves the pen by the glyph's width; the shaping wants it at the glyph's advance from
    // where the glyph's own offset began.
    const int width = g.id < font.advanceWidths.size() ? font.advanceWidths[g.id] : 0;
    pen = static_cast<int64_t>(g.advance) - g.xOffset - width;
    if (actual != line.actualTexts.end() && actual->first + actual->count == i + 1) {
      show.flush();
      out += "EMC ";
      ++actual;
    }
  }
  show.flush();
  if (rise != 0) {
    out += "0.00 Ts ";
  }
  return out;
}

} // namespace pagrino
