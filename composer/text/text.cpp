#include "composer/text/text.h"

#include "composer/font/coreFonts.h"
#include "composer/font/font.h"
#include "output/platform/clock.h"
#include "output/version.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace pagrino {

namespace {

void appendInt(std::string& out, int v) {
  char tmp[16];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
  out.append(tmp, res.ptr);
}

} // namespace

std::string Text(const std::string& value, const std::string& tsLayout, int pageNr, int pageCount,
                 bool* usedPlaceholder) {
  std::string out;
  out.reserve(value.size());
  bool used = false;
  bool pending = false; // a "%" waits for the byte that says what it means
  for (char c : value) {
    if (!pending) {
      if (c == '%') {
        pending = true;
      } else {
        out += c;
      }
      continue;
    }
    switch (c) {
    case '%':
      out += '%'; // "%%" writes one "%" and the second one stays pending
      continue;
    case 'p': appendInt(out, pageNr), used = true; break;
    case 'P': appendInt(out, pageCount), used = true; break;
    case 't': out += platform::formatTime(platform::now(), tsLayout), used = true; break;
    case 'v': out += kVersionLabel, used = true; break;
    default: out += c; // an unknown placeholder loses its "%"
    }
    pending = false;
  }
  if (usedPlaceholder) {
    *usedPlaceholder = used;
  }
  return out;
}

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

Result<Rectangle> WriteMultiLineAnchored(pdf::Document& doc, std::string& buf,
                                         const Rectangle& area, Anchor a, TextDescriptor td) {
  const double w = area.Width();
  const double h = area.Height();
  HAlignment ha = HAlignment::AlignLeft;
  VAlignment va = VAlignment::AlignMiddle;
  double x = 0, y = -1;
  switch (a) {
  case Anchor::TopLeft: ha = HAlignment::AlignLeft, va = VAlignment::AlignTop, x = 0, y = h; break;
  case Anchor::TopCenter:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignTop, x = -1, y = h;
    break;
  case Anchor::TopRight: ha = HAlignment::AlignRight, va = VAlignment::AlignTop, x = w, y = h; break;
  case Anchor::Left: ha = HAlignment::AlignLeft, va = VAlignment::AlignMiddle, x = 0, y = -1; break;
  case Anchor::Center:
    ha = HAlignment::AlignCenter, va = VAlignment::AlignMiddle, x = -1, y = -1;
    break;
  case Anchor::Right: ha = HAlignment::AlignRight, va = VAlignment::AlignMiddle, x = w, y = -1; break;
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
  return WriteColumn(doc, buf, area, nullptr, 0, std::move(td));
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
  case HAlignment::AlignCenter: return lineWidth / 2;
  case HAlignment::AlignRight: return lineWidth;
  default: return 0;
  }
}

} // namespace

Result<Rectangle> WriteColumn(pdf::Document& doc, std::string& buf, const Rectangle& area,
                              const Rectangle* scaleInto, double width, TextDescriptor td) {
  (void)doc; // standard fonts need no objects while the page is drawn

  // Anchor point: a negative coordinate stands for the centre of the area.
  double x = td.X >= 0 ? area.LL.X + td.X : area.LL.X + (area.UR.X - area.LL.X) * 0.5;
  double y = td.Y >= 0 ? area.LL.Y + td.Y : area.LL.Y + 0.5 * (area.UR.Y - area.LL.Y);
  x += td.Dx;
  y += td.Dy;

  const CoreFontMetrics* font = FindCoreFont(td.FontName);
  std::string text = font ? DecodeUTF8ToByte(td.Text) : td.Text;
  std::vector<std::string> lines = SplitMultilineStr(text);
  if (lines.empty()) {
    return Rectangle{};
  }
  if (!font) {
    return Error::format("pagrino: user font %s cannot be drawn yet", td.FontName.c_str());
  }

  auto lineWidth = [font](const std::string& line, int size) {
    unsigned w = 0;
    for (char c : line) {
      w += font->codeWidths[static_cast<unsigned char>(c)];
    }
    return static_cast<double>(w) / 1000 * size;
  };

  // Font size.
  const double bw = td.BorderWidth;
  double scale = td.Scale;
  if (!td.ScaleAbs && scale > 1) {
    scale = 1;
  }
  int size = td.FontSize;
  if (td.ScaleAbs) {
    size = static_cast<int>(scale * td.FontSize);
  } else {
    double w = width;
    if (w == 0) {
      for (const std::string& l : lines) {
        w = std::max(w, lineWidth(l, td.FontSize));
      }
      w += td.MLeft + td.MRight + 2 * bw;
    }
    // Lines of nothing but empty strings have no width to scale to: keep the size.
    if (w > 0) {
      double into = scaleInto ? scaleInto->Width() : area.Width();
      size = static_cast<int>(scale * into * td.FontSize / w);
    }
  }

  const Rectangle fbox = font->fbox;
  const double lh = (fbox.UR.Y - fbox.LL.Y) / 1000 * size;
  const double ascent = (fbox.LL.Y + (fbox.UR.Y - fbox.LL.Y)) / 1000 * size;
  const double descent = std::ceil(-fbox.LL.Y / 1000 * size);
  const auto n = static_cast<double>(lines.size());

  // First baseline.
  double d = 0;
  switch (td.VAlign) {
  case VAlignment::AlignMiddle: d = (lh * n + td.MTop + td.MBot) * 0.5 - ascent - td.MTop; break;
  case VAlignment::AlignTop: d = -ascent - (bw + td.MTop); break;
  case VAlignment::AlignBottom: d = lh * n - ascent + td.MBot; break;
  case VAlignment::AlignBaseline: d = 0; break;
  }
  y += std::ceil(d);

  // Block box: the union of the line boxes, one line height apart.
  std::vector<double> widths;
  widths.reserve(lines.size());
  double maxW = 0;
  for (const std::string& l : lines) {
    widths.push_back(lineWidth(l, size));
    maxW = std::max(maxW, widths.back());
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
  box.LL.X -= td.MLeft + bw;
  box.UR.X += td.MRight + bw;
  box.LL.Y -= td.MBot + bw;
  box.UR.Y += bw + td.MTop;
  if (td.MinHeight > 0 && td.MinHeight > box.Height()) {
    box.LL.Y = box.UR.Y - td.MinHeight;
  }

  // Edge correction. The offset enters the shift once more although the anchor point
  // already holds it, so a shift is the offset less the excess.
  double shift = 0;
  if (box.Width() > area.UR.X - box.LL.X) {
    shift = td.Dx - (box.UR.X - area.UR.X);
  } else if (box.LL.X < area.LL.X) {
    shift = td.Dx + (area.LL.X - box.LL.X);
  }
  if (shift != 0) {
    x += shift, box.LL.X += shift, box.UR.X += shift;
  }
  shift = 0;
  if (box.Height() > area.UR.Y - box.LL.Y) {
    shift = td.Dy - (box.UR.Y - area.UR.Y);
  } else if (box.LL.Y < area.LL.Y) {
    shift = td.Dy + (area.LL.Y - box.LL.Y);
  }
  if (shift != 0) {
    y += shift, box.LL.Y += shift, box.UR.Y += shift;
  }

  buf.reserve(buf.size() + 96 + lines.size() * 96);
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
  const Rectangle local = Rect(0, 0, bW, bH);
  if (td.ShowTextBB && td.BackgroundCol) {
    FillRectNoBorder(buf, local, *td.BackgroundCol);
  }
  if (td.ShowBorder && td.BorderCol) {
    Rectangle inner = Rect(bw / 2, bw / 2, bW - bw / 2, bH - bw / 2);
    DrawRect(buf, inner, td.BorderCol, td.BorderStyle, bw);
  }

  for (size_t i = 0; i < lines.size(); ++i) {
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
    buf += "Td ";
    appendInt(buf, static_cast<int>(td.RMode));
    buf += " Tr (";
    buf += PrepBytes(lines[i], td.FontName);
    buf += ") Tj ET ";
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
