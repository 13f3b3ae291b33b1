/*
 * Turns checked borders, paddings, boxes and bars into page coordinates and drawable values. A
 * reference is looked up by its name less the first character and merged into a local copy, so the
 * checked input stays unchanged. ResolveBox calls ResolveBorder and handles its margin itself,
 * while the field and table code also calls ResolveBorder and ResolvePadding directly. An unknown
 * name comes back as a plain error, to which those callers add the place.
 */
#include "composer/messages.h"
#include "composer/resolve/resolvedShapes.h"

namespace pagrino {

// No border and a border that is not shown both give an empty optional, so a caller with a default
// border must test the pointer first, as the field code does.
Result<std::optional<ResolvedBorder>> ResolveBorder(const CheckedBorder* own,
                                                    const NamedLookup<CheckedBorder>& named) {
  if (!own) {
    return std::optional<ResolvedBorder>{};
  }
  CheckedBorder b = *own;
  if (b.isReference()) {
    const std::string_view name = std::string_view(b.Name).substr(1);
    const CheckedBorder* other = named(name);
    if (other == nullptr) {
      return msg::UnknownNamedBorder(name);
    }
    b.mergeIn(*other);
  }
  // Tested after the merge, since the named border can supply what decides it.
  if (!b.shown()) {
    return std::optional<ResolvedBorder>{};
  }
  return std::optional<ResolvedBorder>{ResolvedBorder{b.Width, b.col.value_or(Black), b.style}};
}

Result<CheckedMargin::Sides> ResolvePadding(const CheckedMargin* own,
                                            const NamedLookup<CheckedMargin>& named) {
  if (!own) {
    return CheckedMargin::Sides{};
  }
  CheckedMargin p = *own;
  if (p.isReference()) {
    const std::string_view name = std::string_view(p.Name).substr(1);
    const CheckedMargin* other = named(name);
    if (other == nullptr) {
      return msg::UnknownNamedPadding(name);
    }
    p.mergeIn(*other);
  }
  return p.sides();
}

Result<ResolvedBox> ResolveBox(const CheckedBox& own, const ShapeLookups& named,
                               const Rectangle& contentBox, Corner origin) {
  CheckedBox b = own;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedBox* other = named.boxes(name);
    if (other == nullptr) {
      return msg::UnknownNamedBox(name);
    }
    b.completeFrom(*other);
  }
  ResolvedBox out;
  Result<std::optional<ResolvedBorder>> border = ResolveBorder(b.Border, named.borders);
  if (!border.ok()) {
    return border.error();
  }
  out.border = *border;
  CheckedMargin::Sides m;
  if (b.Margin) {
    CheckedMargin margin = *b.Margin;
    if (margin.isReference()) {
      const std::string_view name = std::string_view(margin.Name).substr(1);
      const CheckedMargin* other = named.margins(name);
      if (other == nullptr) {
        return msg::UnknownNamedMargin(name);
      }
      margin.mergeIn(*other);
    }
    m = margin.sides();
  }
  // The margin shrinks the area on all four sides before placing, so anchors and positions both
  // count from inside it.
  const Rectangle area = Rect(contentBox.LL.X + m.Left, contentBox.LL.Y + m.Bottom,
                              contentBox.UR.X - m.Right, contentBox.UR.Y - m.Top);
  const bool fromRight = origin == Corner::LowerRight || origin == Corner::UpperRight;
  const bool fromTop = origin == Corner::UpperLeft || origin == Corner::UpperRight;
  double x = 0, y = 0; // the lower-left corner
  if (b.anchored) {
    // Anchors number row by row from the top left: 5 gives fx 1 and, as a / 3 is an integer
    // division, fy 0.5, the middle of the right edge.
    const int a = static_cast<int>(b.anchor);
    const double fx = (a % 3) / 2.0;     // left, centre, right
    const double fy = 1 - (a / 3) / 2.0; // top, middle, bottom
    x = area.LL.X + fx * (area.Width() - b.Width);
    y = area.LL.Y + fy * (area.Height() - b.Height);
  } else {
    // The result is a lower-left corner, so the size is also subtracted on the origin's far sides:
    // top 800, y 100 and height 50 give 650.
    x = fromRight ? area.UR.X - b.x - b.Width : area.LL.X + b.x;
    y = fromTop ? area.UR.Y - b.y - b.Height : area.LL.Y + b.y;
  }
  // Offsets lead away from the origin's sides, for anchored boxes too: from an upper origin a Dy
  // of 10 lowers the box by 10.
  x += fromRight ? -b.Dx : b.Dx;
  y += fromTop ? -b.Dy : b.Dy;
  out.rect = Rect(x, y, x + b.Width, y + b.Height);
  out.fill = b.fill;
  out.Rotation = b.Rotation;
  return out;
}

// A bar spans the whole box; only its distance from the origin's side is its own. With a
// right-hand origin, a vertical bar at 100 in a box ending at 595 stands at x 495.
ResolvedBar ResolveBar(const CheckedBar& b, const Rectangle& box, Corner origin) {
  ResolvedBar out;
  out.width = b.width;
  out.col = b.col;
  out.style = b.style;
  if (b.vertical) {
    const bool fromRight = origin == Corner::LowerRight || origin == Corner::UpperRight;
    const double x = fromRight ? box.UR.X - b.at : box.LL.X + b.at;
    out.from = Point{x, box.LL.Y};
    out.to = Point{x, box.UR.Y};
  } else {
    const bool fromTop = origin == Corner::UpperLeft || origin == Corner::UpperRight;
    const double y = fromTop ? box.UR.Y - b.at : box.LL.Y + b.at;
    out.from = Point{box.LL.X, y};
    out.to = Point{box.UR.X, y};
  }
  return out;
}

} // namespace pagrino
