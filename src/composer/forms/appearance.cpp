#include "composer/forms/appearance.h"

#include "composer/layout/draw.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cmath>

namespace pagrino::forms {
namespace {

// Space between the border and the text.
constexpr double kPad = 2;
// The highlight behind a list box's chosen options.
constexpr SimpleColor kHighlight{0.6f, 0.75f, 0.86f};

void num(std::string& buf, double v) {
  AppendFixed(buf, v, 2);
  buf += ' ';
}

void rect(std::string& buf, double x, double y, double w, double h) {
  num(buf, x);
  num(buf, y);
  num(buf, w);
  num(buf, h);
  buf += "re ";
}

double border(const FormField& f) { return f.BorderCol ? f.BorderWidth : 0; }

// The text in the font's one-byte encoding, ready for a literal string.
std::string shown(std::string_view text) { return DecodeUTF8ToByte(text); }

double widthOf(const FormField& f, std::string_view bytes) {
  return GlyphSpaceWidth(bytes, f.FontName) * f.FontSize / 1000.0;
}

// Breaks a text into lines that fit the width: at line feeds, and between words where a line
// would run over; a word wider than the line stands on a line of its own and is clipped.
std::vector<std::string> wrap(const FormField& f, std::string_view bytes, double width) {
  std::vector<std::string> lines;
  const double space = widthOf(f, " ");
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      end = bytes.size();
    }
    const std::string_view para = bytes.substr(start, end - start);
    std::string line;
    double lineWidth = 0;
    size_t at = 0;
    while (at <= para.size()) {
      size_t next = para.find(' ', at);
      if (next == std::string_view::npos) {
        next = para.size();
      }
      const std::string_view word = para.substr(at, next - at);
      const double wordWidth = widthOf(f, word);
      if (at > 0 && lineWidth + space + wordWidth > width && !line.empty()) {
        lines.push_back(std::move(line));
        line.assign(word);
        lineWidth = wordWidth;
      } else {
        if (at > 0) {
          line += ' ';
          lineWidth += space;
        }
        line += word;
        lineWidth += wordWidth;
      }
      at = next + 1;
    }
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void showLine(std::string& buf, const FormField& f, std::string_view bytes, double w,
              double baseline) {
  const double inset = border(f) + kPad;
  double x = inset;
  if (f.Align == HAlignment::AlignCenter) {
    x = (w - widthOf(f, bytes)) / 2;
  } else if (f.Align == HAlignment::AlignRight) {
    x = w - inset - widthOf(f, bytes);
  }
  // Each line placed on its own: a list's lines do not follow from the one before.
  buf += "1 0 0 1 ";
  num(buf, x);
  num(buf, baseline);
  buf += "Tm (";
  buf += Escape(bytes);
  buf += ") Tj ";
}

void beginText(std::string& buf, const FormField& f, std::string_view fontRes, double w, double h) {
  const double b = border(f);
  buf += "/Tx BMC q ";
  rect(buf, b, b, std::max(0.0, w - 2 * b), std::max(0.0, h - 2 * b));
  buf += "W n BT /";
  buf += fontRes;
  buf += ' ';
  num(buf, f.FontSize);
  buf += "Tf ";
  AppendColor(buf, f.FontCol, "rg");
}

} // namespace

void AppendColor(std::string& buf, SimpleColor c, std::string_view op) {
  num(buf, c.R);
  num(buf, c.G);
  num(buf, c.B);
  buf += op;
  buf += ' ';
}

std::string Frame(const FormField& f, double w, double h) {
  std::string buf;
  if (f.BgCol) {
    buf += "q ";
    AppendColor(buf, *f.BgCol, "rg");
    rect(buf, 0, 0, w, h);
    buf += "f Q ";
  }
  const double b = border(f);
  if (b > 0) {
    buf += "q ";
    num(buf, b);
    buf += "w ";
    AppendColor(buf, *f.BorderCol, "RG");
    rect(buf, b / 2, b / 2, w - b, h - b);
    buf += "S Q ";
  }
  return buf;
}

std::string TextFace(const FormField& f, std::string_view text, std::string_view fontRes, double w,
                     double h) {
  std::string buf = Frame(f, w, h);
  beginText(buf, f, fontRes, w, h);
  const Rectangle box = BoundingBox(f.FontName);
  const double size = f.FontSize;
  const std::string bytes = shown(text);
  if (f.Multiline) {
    const double inset = border(f) + kPad;
    double baseline = h - inset - box.UR.Y / 1000 * size;
    for (const std::string& line : wrap(f, bytes, w - 2 * inset)) {
      showLine(buf, f, line, w, baseline);
      baseline -= LineHeight(f.FontName, f.FontSize);
    }
  } else {
    std::string line = bytes;
    std::replace(line.begin(), line.end(), '\n', ' ');
    // The font's box centred on the field's middle.
    showLine(buf, f, line, w, h / 2 - (box.LL.Y + box.UR.Y) / 2000 * size);
  }
  buf += "ET Q EMC ";
  return buf;
}

std::string ListFace(const FormField& f, std::string_view fontRes, double w, double h) {
  std::string buf = Frame(f, w, h);
  const double b = border(f);
  const double lineHeight = LineHeight(f.FontName, f.FontSize);
  const Rectangle box = BoundingBox(f.FontName);
  // The highlights first, so that the text of every option stands on top.
  double top = h - b;
  buf += "/Tx BMC q ";
  rect(buf, b, b, std::max(0.0, w - 2 * b), std::max(0.0, h - 2 * b));
  buf += "W n ";
  // Rows below the border are not drawn: the clip would hide them.
  for (const std::string& option : f.Options) {
    if (top <= b) {
      break;
    }
    if (std::find(f.Values.begin(), f.Values.end(), option) != f.Values.end()) {
      AppendColor(buf, kHighlight, "rg");
      rect(buf, b, top - lineHeight, std::max(0.0, w - 2 * b), lineHeight);
      buf += "f ";
    }
    top -= lineHeight;
  }
  buf += "BT /";
  buf += fontRes;
  buf += ' ';
  num(buf, f.FontSize);
  buf += "Tf ";
  AppendColor(buf, f.FontCol, "rg");
  top = h - b;
  for (const std::string& option : f.Options) {
    if (top <= b) {
      break;
    }
    showLine(buf, f, shown(option), w, top - box.UR.Y / 1000 * f.FontSize);
    top -= lineHeight;
  }
  buf += "ET Q EMC ";
  return buf;
}

std::string ButtonOnFace(const FormField& f, char glyph, std::string_view zapfRes, double w,
                         double h) {
  std::string buf = Frame(f, w, h);
  // The glyphs of the check and the dot stand on the baseline and reach about 0.7 em.
  const double size = std::max(0.0, (std::min(w, h) - 2 * border(f)) * 0.8);
  const double glyphWidth =
      CharWidth("ZapfDingbats", static_cast<unsigned char>(glyph)) * size / 1000;
  buf += "q BT /";
  buf += zapfRes;
  buf += ' ';
  num(buf, size);
  buf += "Tf ";
  AppendColor(buf, f.FontCol, "rg");
  num(buf, (w - glyphWidth) / 2);
  num(buf, (h - 0.7 * size) / 2);
  buf += "Td (";
  buf += glyph;
  buf += ") Tj ET Q ";
  return buf;
}

} // namespace pagrino::forms
