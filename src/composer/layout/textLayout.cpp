#include "composer/layout/textLayout.h"

#include "composer/layout/glyphRun.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cmath>

namespace pagrino {

std::vector<std::string> SplitMultilineStr(const std::string& s) {
  std::vector<std::string> lines;
  if (s.empty()) {
    return lines;
  }
  // The two characters backslash and "n" stand for a line feed too.
  std::string text;
  text.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      text += '\n';
      ++i;
    } else {
      text += s[i];
    }
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    if (lf == std::string::npos) {
      lf = text.size();
    }
    lines.emplace_back(text, start, lf - start);
    start = lf + 1;
  }
  // A final line feed ends its line and starts no new one.
  return lines;
}

Result<Rectangle> WriteMultiLineAnchored(std::string& buf, const Rectangle& area, Anchor a,
                                         TextDescriptor td) {
  const double w = area.Width();
  const double h = area.Height();
  HAlignment ha = HAlignment::AlignLeft;
  VAlignment va = VAlignment::AlignMiddle;
  double x = 0, y = -1;
  switch (a) {
  case Anchor::TopLeft:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignTop, x = 0, y = h;
    break;
  case Anchor::TopCenter:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignTop, x = -1, y = h;
    break;
  case Anchor::TopRight:
    ha = HAlignment::AlignRight, va = VAlignment::AlignTop, x = w, y = h;
    break;
  case Anchor::Left:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignMiddle, x = 0, y = -1;
    break;
  case Anchor::Center:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignMiddle, x = -1, y = -1;
    break;
  case Anchor::Right:
    ha = HAlignment::AlignRight, va = VAlignment::AlignMiddle, x = w, y = -1;
    break;
  case Anchor::BottomLeft:
    ha = HAlignment::AlignLeft, va = VAlignment::AlignBottom, x = 0, y = 0;
    break;
  case Anchor::BottomCenter:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignBottom, x = -1, y = 0;
    break;
  case Anchor::BottomRight:
    ha = HAlignment::AlignRight, va = VAlignment::AlignBottom, x = w, y = 0;
    break;
  case Anchor::Full:
    // A block that fills the area starts at its top left corner.
    ha = HAlignment::AlignLeft, va = VAlignment::AlignTop, x = 0, y = h;
    break;
  }
  td.HAlign = ha;
  td.VAlign = va;
  td.X = x;
  td.Y = y;
  return WriteColumn(buf, area, 0, td);
}

namespace {

void appendNum(std::string& buf, double v, int decimals) {
  AppendFixed(buf, v, decimals);
  buf += ' ';
}

void appendColor(std::string& buf, SimpleColor c, const char* op) {
  appendNum(buf, static_cast<double>(c.R), 2);
  appendNum(buf, static_cast<double>(c.G), 2);
  appendNum(buf, static_cast<double>(c.B), 2);
  buf += op;
  buf += ' ';
}

// The shift of a line within the block for its horizontal alignment.
double alignShift(HAlignment ha, double lineWidth) {
  switch (ha) {
  case HAlignment::AlignCenter:
    return lineWidth / 2;
  case HAlignment::AlignRight:
    return lineWidth;
  default:
    return 0;
  }
}

// The lines of a block, measured and ready to be shown: the font's line metrics in points and,
// per line, its width and the operators that show it.
struct SetLines {
  double lineHeight = 0, ascent = 0, descent = 0;
  std::vector<double> widths;
  std::vector<std::string> shows;
};

// A standard font: the text in the one-byte encoding, measured with the font's widths. Line
// height and ascent come from the font's bounding box; the descent step is rounded up to whole
// points.
SetLines setCoreLines(const TextDescriptor& td, const CoreFontMetrics& font) {
  SetLines set;
  const std::vector<std::string> lines =
      SplitMultilineStr(DecodeUTF8ToByte(td.Text, td.MissingChars));
  const int size = td.FontSize;
  const Rectangle fbox = font.fbox;
  set.lineHeight = (fbox.UR.Y - fbox.LL.Y) / 1000 * size;
  set.ascent = (fbox.LL.Y + (fbox.UR.Y - fbox.LL.Y)) / 1000 * size;
  set.descent = std::ceil(-fbox.LL.Y / 1000 * size);
  set.widths.reserve(lines.size());
  set.shows.reserve(lines.size());
  for (const std::string& line : lines) {
    unsigned w = 0;
    for (char c : line) {
      w += font.codeWidths[static_cast<unsigned char>(c)];
    }
    set.widths.push_back(static_cast<double>(w) / 1000 * size);
    set.shows.push_back("(" + Escape(line) + ") Tj ");
  }
  return set;
}

// An installed font: each line shaped, measured by the shaping's advances. Line height,
// ascent and descent step come from the font's ascender and descender.
Result<SetLines> setUserLines(const TextDescriptor& td, truetype::Font& font) {
  SetLines set;
  const std::vector<std::string> lines = SplitMultilineStr(td.Text);
  const PreparedFont& f = font.prepared();
  const int size = td.FontSize;
  const double em = f.unitsPerEm;
  set.lineHeight = (f.ascender - f.descender) / em * size;
  set.ascent = f.ascender / em * size;
  set.descent = std::ceil(-f.descender / em * size);
  set.widths.reserve(lines.size());
  set.shows.reserve(lines.size());
  std::vector<char32_t> unused;
  std::vector<char32_t>& missing = td.MissingChars != nullptr ? *td.MissingChars : unused;
  for (const std::string& line : lines) {
    Result<truetype::ShapedLine> shaped = font.shape(line, td.RTL, td.Lang, missing);
    if (!shaped.ok()) {
      return msg::InTextBox(td.Place, shaped.error());
    }
    set.widths.push_back(static_cast<double>(shaped->advance) / em * size);
    set.shows.push_back(GlyphRunOperators(*shaped, f, size));
  }
  return set;
}

Result<SetLines> setLines(const TextDescriptor& td) {
  if (const CoreFontMetrics* core = FindCoreFont(td.FontName)) {
    return setCoreLines(td, *core);
  }
  if (td.UserFont != nullptr) {
    return setUserLines(td, *td.UserFont);
  }
  if (SplitMultilineStr(td.Text).empty()) {
    return SetLines{};
  }
  return msg::UserFontNotDrawable(td.FontName, "it was not opened for the document");
}

} // namespace

Result<Rectangle> WriteColumn(std::string& buf, const Rectangle& area, double width,
                              const TextDescriptor& td) {
  // Anchor point: a negative coordinate stands for the centre of the area.
  double x = td.X >= 0 ? area.LL.X + td.X : area.LL.X + (area.UR.X - area.LL.X) * 0.5;
  double y = td.Y >= 0 ? area.LL.Y + td.Y : area.LL.Y + 0.5 * (area.UR.Y - area.LL.Y);
  x += td.Dx;
  y += td.Dy;

  Result<SetLines> set = setLines(td);
  if (!set.ok()) {
    return set.error();
  }
  if (set->shows.empty()) {
    return Rectangle{};
  }
  const int size = td.FontSize;
  const double lh = set->lineHeight;
  const double ascent = set->ascent;
  const double descent = set->descent;
  const auto n = static_cast<double>(set->shows.size());

  // First baseline.
  double d = 0;
  switch (td.VAlign) {
  case VAlignment::AlignMiddle:
    d = lh * n * 0.5 - ascent;
    break;
  case VAlignment::AlignTop:
    d = -ascent;
    break;
  case VAlignment::AlignBottom:
    d = lh * n - ascent;
    break;
  case VAlignment::AlignBaseline:
    d = 0;
    break;
  }
  y += std::ceil(d);

  // Block box: the union of the line boxes, one line height apart.
  const std::vector<double>& widths = set->widths;
  double maxW = 0;
  for (double w : widths) {
    maxW = std::max(maxW, w);
  }
  const double lastBaseline = y - (n - 1) * lh;
  Rectangle box = Rect(x, lastBaseline - descent, x + maxW, y - descent + lh);
  if (width > 0) {
    box.UR.X = x + width;
  }
  // A right-aligned block ends at x, a centred one is centred on x.
  if (td.HAlign == HAlignment::AlignRight) {
    box.LL.X -= box.Width(), box.UR.X = x;
  } else if (td.HAlign == HAlignment::AlignCenter) {
    double half = box.Width() / 2;
    box.LL.X = x - half, box.UR.X = x + half;
  }

  // Edge correction: a block that reaches past the text area is moved back by the excess, so
  // that a block that fits ends inside the area. A block wider or taller than the area cannot
  // fit; it ends at the area's right edge and starts at its top.
  auto shiftInto = [](double low, double high, double areaLow, double areaHigh) {
    if (high > areaHigh) {
      return areaHigh - high;
    }
    if (low < areaLow) {
      return std::min(areaLow - low, areaHigh - high);
    }
    return 0.0;
  };
  const double shiftX = shiftInto(box.LL.X, box.UR.X, area.LL.X, area.UR.X);
  x += shiftX, box.LL.X += shiftX, box.UR.X += shiftX;
  const double shiftY = shiftInto(box.LL.Y, box.UR.Y, area.LL.Y, area.UR.Y);
  y += shiftY, box.LL.Y += shiftY, box.UR.Y += shiftY;

  buf.reserve(buf.size() + 96 + set->shows.size() * 96);
  buf += "q BT /";
  buf += td.FontKey;
  buf += ' ';
  appendNum(buf, size, 2);
  buf += "Tf ET ";

  // Turns the block about its box's centre.
  const double r = td.Rotation * 0.017453292519943295;
  const double sinR = std::sin(r), cosR = std::cos(r);
  const double bW = box.Width(), bH = box.Height();
  const double tx = box.LL.X + 0.5 * bW + sinR * 0.5 * bH - cosR * bW * 0.5;
  const double ty = box.LL.Y + 0.5 * bH - 0.5 * bH * cosR - bW * sinR * 0.5;
  // Adding 0.0 turns -0.0 (from -sin 0) into 0.0, so no "-0.00000" is written.
  for (double m : {cosR, sinR, -sinR + 0.0, cosR, tx, ty}) {
    appendNum(buf, m, 5);
  }
  buf += "cm ";

  // From here on positions are relative to the block box.
  const double rx = x - box.LL.X;
  double ry = y - box.LL.Y;
  if (td.BackgroundCol) {
    FillRectNoBorder(buf, Rect(0, 0, bW, bH), *td.BackgroundCol);
  }

  for (size_t i = 0; i < set->shows.size(); ++i) {
    const double lx = rx - alignShift(td.HAlign, widths[i]);
    if (td.ShowLineBB) {
      appendColor(buf, Black, "RG");
      DrawRectSimple(buf, Rect(lx, ry - descent, lx + widths[i], ry - descent + lh));
    }
    buf += "BT 0 Tw ";
    appendColor(buf, td.StrokeCol, "RG");
    appendColor(buf, td.FillCol, "rg");
    appendNum(buf, lx, 2);
    appendNum(buf, ry, 2);
    buf += "Td 0 Tr ";
    buf += set->shows[i];
    buf += "ET ";
    ry -= lh;
  }
  buf += "Q ";

  if (td.HairCross) {
    DrawHairCross(buf, area, x, y);
  }
  if (td.ShowPosition) {
    DrawCircle(buf, x, y, 5, Black, Red);
  }
  return box;
}

} // namespace pagrino
