#include "composer/layout/draw.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace pagrino {

namespace {

// Writes the decimal digits of n, at least atLeast of them, so that they end just before end;
// returns where they start.
char* digitsBackwards(char* end, std::uint64_t n, int atLeast) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 || end - p < atLeast);
  return p;
}

// Every page coordinate and colour takes this path. The value scaled by 10^decimals is
// rounded once; below 2^32 every half (k + 0.5) is a double and rounding is monotonic, so the
// rounded product lies on the same side of each half as the exact one, or on the half itself,
// which is left to the exact conversion with huge and non-finite values.
bool appendFixedFast(std::string& buf, double v, int decimals) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (decimals < 0 || decimals > 6) {
    return false;
  }
  const double scaled = std::fabs(v) * kScale[decimals];
  if (!(scaled < 4294967296.0)) { // 2^32, also false for a NaN
    return false;
  }
  const double whole = std::floor(scaled);
  const double frac = scaled - whole; // exact below 2^32
  if (frac == 0.5) {
    return false;
  }
  const auto n = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
  const auto scale = static_cast<std::uint64_t>(kScale[decimals]);
  char tmp[32];
  char* end = tmp + sizeof tmp;
  char* p = end;
  if (decimals > 0) {
    p = digitsBackwards(p, n % scale, decimals);
    *--p = '.';
  }
  p = digitsBackwards(p, n / scale, 1);
  if (std::signbit(v)) {
    *--p = '-'; // printf keeps the sign of a negative value that rounds to zero
  }
  buf.append(p, end);
  return true;
}

} // namespace

void AppendFixed(std::string& buf, double v, int decimals) {
  if (appendFixedFast(buf, v, decimals)) {
    return;
  }
  // std::to_chars in fixed form rounds correctly from the exact binary value (ties to even),
  // exactly like printf("%.*f"), without printf's locale and format parsing.
  char tmp[400];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, v, std::chars_format::fixed, decimals);
  if (res.ec != std::errc{}) {
    // Only a value beyond any page coordinate gets here; printf handles every double.
    int n = std::snprintf(tmp, sizeof tmp, "%.*f", decimals, v);
    buf.append(tmp, n > 0 ? static_cast<size_t>(n) : 0);
    return;
  }
  buf.append(tmp, res.ptr);
}

namespace {

// "%.2f " for each value.
void appendNums(std::string& buf, std::initializer_list<double> vs) {
  for (double v : vs) {
    AppendFixed(buf, v, 2);
    buf += ' ';
  }
}

void appendColor(std::string& buf, SimpleColor c, const char* op) {
  appendNums(buf, {static_cast<double>(c.R), static_cast<double>(c.G), static_cast<double>(c.B)});
  buf += op;
  buf += ' ';
}

void appendJoin(std::string& buf, LineJoinStyle j) {
  buf += static_cast<char>('0' + static_cast<int>(j));
  buf += " j ";
}

// "q", the line width, and the stroke colour and line join where given.
void beginStroke(std::string& buf, std::optional<SimpleColor> col,
                 std::optional<LineJoinStyle> join, double width) {
  buf += "q ";
  appendNums(buf, {width});
  buf += "w ";
  if (col) {
    appendColor(buf, *col, "RG");
  }
  if (join) {
    appendJoin(buf, *join);
  }
}

} // namespace

void DrawLine(std::string& buf, std::optional<SimpleColor> col, std::optional<LineJoinStyle> join,
              double x1, double y1, double x2, double y2, double width) {
  beginStroke(buf, col, join, width);
  appendNums(buf, {x1, y1});
  buf += "m ";
  appendNums(buf, {x2, y2});
  buf += "l s Q ";
}

void DrawRectSimple(std::string& buf, const Rectangle& r) {
  appendNums(buf, {r.LL.X, r.LL.Y, r.Width(), r.Height()});
  buf += "re s ";
}

void DrawRect(std::string& buf, const Rectangle& r, std::optional<SimpleColor> col,
              std::optional<LineJoinStyle> join, double width) {
  beginStroke(buf, col, join, width);
  DrawRectSimple(buf, r);
  buf += "Q ";
}

void FillRectNoBorder(std::string& buf, const Rectangle& r, SimpleColor col) {
  buf += "q ";
  appendColor(buf, col, "RG");
  appendColor(buf, col, "rg");
  appendNums(buf, {r.LL.X, r.LL.Y, r.Width(), r.Height()});
  buf += "re B Q ";
}

void DrawHairCross(std::string& buf, const Rectangle& r, double x, double y) {
  if (x == 0) {
    x = r.LL.X + r.Width() / 2;
  }
  if (y == 0) {
    y = r.LL.Y + r.Height() / 2;
  }
  DrawLine(buf, Black, std::nullopt, r.LL.X, y, r.UR.X, y, 0);
  DrawLine(buf, Black, std::nullopt, x, r.LL.Y, x, r.UR.Y, 0);
}

namespace {

// A circle of radius r about the origin as four cubic Bezier arcs, counter-clockwise from (r, 0).
void circlePath(std::string& buf, double r) {
  const double k = 0.5523 * r;
  appendNums(buf, {r, 0});
  buf += "m ";
  appendNums(buf, {r, k, k, r, 0, r});
  buf += "c ";
  appendNums(buf, {-k, r, -r, k, -r, 0});
  buf += "c ";
  appendNums(buf, {-r, -k, -k, -r, 0, -r});
  buf += "c ";
  appendNums(buf, {k, -r, r, -k, r, 0});
  buf += "c ";
}

void translate(std::string& buf, double x, double y) {
  buf += "1 0 0 1 ";
  appendNums(buf, {x, y});
  buf += "cm ";
}

} // namespace

void DrawCircle(std::string& buf, double x, double y, double radius, SimpleColor strokeCol,
                std::optional<SimpleColor> fillCol) {
  if (fillCol) {
    buf += "q ";
    appendColor(buf, *fillCol, "rg");
    translate(buf, x, y);
    circlePath(buf, radius);
    buf += "f Q ";
  }
  buf += "q ";
  appendColor(buf, strokeCol, "RG");
  translate(buf, x, y);
  circlePath(buf, radius - 0.1);
  buf += "s Q ";
}

} // namespace pagrino
