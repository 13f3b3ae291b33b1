/*
 * Converts positions measured from a chosen corner of a rectangle to ones from its lower left, and
 * marks such a position with a hair cross.
 */
#include "composer/model/guide.h"

#include "composer/layout/draw.h"

namespace pagrino {

Point NormalizeCoord(double x, double y, const Rectangle& r, Corner origin, bool absolute) {
  const bool fromRight = origin == Corner::LowerRight || origin == Corner::UpperRight;
  const bool fromTop = origin == Corner::UpperLeft || origin == Corner::UpperRight;
  // Negative values pass through unchanged, as they stand for centring. With width 595, x = 100
  // from the right gives 495; 700 would give -105 and is clamped to 0, or it would read as
  // centring.
  if (fromRight && x >= 0) {
    x = r.Width() - x;
    if (x < 0) {
      x = 0;
    }
  }
  if (fromTop && y >= 0) {
    y = r.Height() - y;
    if (y < 0) {
      y = 0;
    }
  }
  if (absolute) {
    if (x >= 0) {
      x += r.LL.X;
    }
    if (y >= 0) {
      y += r.LL.Y;
    }
  }
  return Point{x, y};
}

void Guide::render(std::string& buf, const Rectangle& box, Corner origin) const {
  Point p = NormalizeCoord(x, y, box, origin, true);
  // A negative position asks for the centre, which the hair cross draws for 0.
  if (x < 0) {
    p.X = 0;
  }
  if (y < 0) {
    p.Y = 0;
  }
  DrawHairCross(buf, box, p.X, p.Y);
}

} // namespace pagrino
