#include "composer/draw/drawShapes.h"

#include "composer/layout/draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pagrino {
namespace {

void num(std::string& buf, double v, int decimals = 2) {
  AppendFixed(buf, v, decimals);
  buf += ' ';
}

void color(std::string& buf, SimpleColor c, const char* op) {
  num(buf, c.R);
  num(buf, c.G);
  num(buf, c.B);
  buf += op;
  buf += ' ';
}

} // namespace

void DrawBar(std::string& buf, const ResolvedBar& bar) {
  buf += "q ";
  num(buf, bar.width);
  buf += "w ";
  color(buf, bar.col, "RG");
  // The pattern grows with the line, so that a thick dotted rule stays dotted; a hair line
  // gets the pattern of a line 1 point wide.
  const double unit = std::max(bar.width, 1.0);
  if (bar.style == BarStyle::Dashed) {
    buf += '[';
    num(buf, 3 * unit);
    AppendFixed(buf, 2 * unit, 2);
    buf += "] 0 d ";
  } else if (bar.style == BarStyle::Dotted) {
    buf += "1 J [0.00 ";
    AppendFixed(buf, 2 * unit, 2);
    buf += "] 0 d ";
  }
  num(buf, bar.from.X);
  num(buf, bar.from.Y);
  buf += "m ";
  num(buf, bar.to.X);
  num(buf, bar.to.Y);
  buf += "l S Q ";
}

void DrawShape(std::string& buf, const ResolvedBox& box) {
  const Rectangle& r = box.rect;
  buf += "q ";
  if (box.Rotation != 0) {
    // Turned about the centre: translate there, turn, translate back, as one matrix.
    const double a = box.Rotation * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = (r.LL.X + r.UR.X) / 2, cy = (r.LL.Y + r.UR.Y) / 2;
    num(buf, c, 5);
    num(buf, s, 5);
    num(buf, -s, 5);
    num(buf, c, 5);
    num(buf, cx - c * cx + s * cy);
    num(buf, cy - s * cx - c * cy);
    buf += "cm ";
  }
  if (box.fill) {
    color(buf, *box.fill, "rg");
    num(buf, r.LL.X);
    num(buf, r.LL.Y);
    num(buf, r.Width());
    num(buf, r.Height());
    buf += "re f ";
  }
  if (box.border) {
    const double bw = box.border->Width;
    DrawRect(buf, Rect(r.LL.X + bw / 2, r.LL.Y + bw / 2, r.UR.X - bw / 2, r.UR.Y - bw / 2),
             box.border->Color, box.border->Join, bw);
  }
  buf += "Q ";
}

} // namespace pagrino
