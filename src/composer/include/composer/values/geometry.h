#pragma once

#include <string>

// Shared value types of the composer: points in PDF user space (origin lower left, y up).
namespace pagrino {

struct Point {
  double X = 0;
  double Y = 0;
  bool operator==(const Point&) const = default;
};

struct Rectangle {
  Point LL;
  Point UR;
  double Width() const { return UR.X - LL.X; }
  double Height() const { return UR.Y - LL.Y; }
  bool operator==(const Rectangle&) const = default;
};

inline Rectangle Rect(double llx, double lly, double urx, double ury) {
  return Rectangle{Point{llx, lly}, Point{urx, ury}};
}

// The practical limit of a PDF page: each side of a page box from 3 to 14,400 points. Every
// length and position that a description gives lies within the same distance of the origin.
inline constexpr double MinPageSide = 3;
inline constexpr double MaxPageSide = 14400;

struct Dim {
  double Width = 0;
  double Height = 0;
  bool operator==(const Dim&) const = default;
};

enum class Corner { LowerLeft = 0, LowerRight = 1, UpperLeft = 2, UpperRight = 3 };

enum class Anchor {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Left = 3,
  Center = 4,
  Right = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
  Full = 9,
};

// "top left", "left", ... "full".
const char* AnchorString(Anchor a);

enum class HAlignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2, AlignJustify = 3 };
enum class VAlignment { AlignBaseline = 0, AlignTop = 1, AlignMiddle = 2, AlignBottom = 3 };

} // namespace pagrino
