#pragma once

#include "base/error.h"
#include "composer/layout/draw.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <functional>
#include <optional>
#include <string_view>

// Borders, paddings, simple boxes and bars with their references applied, in page coordinates.
namespace pagrino {

struct ResolvedBorder {
  double Width = 0;
  SimpleColor Color = Black;
  LineJoinStyle Join = LineJoinStyle::Miter;
};

struct ResolvedBox {
  Rectangle rect; // before rotation
  std::optional<SimpleColor> fill;
  std::optional<ResolvedBorder> border; // stroked inside the rectangle
  double Rotation = 0;                  // degrees, about the rectangle's centre
};

struct ResolvedBar {
  Point from, to;
  double width = 1;
  SimpleColor col = Black;
  BarStyle style = BarStyle::Solid;
};

// The named records a content sees, by name; null when no level declares it.
template <class T> using NamedLookup = std::function<const T*(std::string_view)>;

// A border with its reference applied; none when it is not drawn (no width above 0 and no
// colour).
[[nodiscard]] Result<std::optional<ResolvedBorder>>
ResolveBorder(const CheckedBorder* b, const NamedLookup<CheckedBorder>& named);
[[nodiscard]] inline Result<std::optional<ResolvedBorder>>
ResolveBorder(const std::optional<CheckedBorder>& b, const NamedLookup<CheckedBorder>& named) {
  return ResolveBorder(b ? &*b : nullptr, named);
}
// A padding's four sides with its reference applied; 0 when there is none.
[[nodiscard]] Result<CheckedMargin::Sides> ResolvePadding(const CheckedMargin* p,
                                                          const NamedLookup<CheckedMargin>& named);
[[nodiscard]] inline Result<CheckedMargin::Sides>
ResolvePadding(const std::optional<CheckedMargin>& p, const NamedLookup<CheckedMargin>& named) {
  return ResolvePadding(p ? &*p : nullptr, named);
}

struct ShapeLookups {
  NamedLookup<CheckedBox> boxes;
  NamedLookup<CheckedBorder> borders;
  NamedLookup<CheckedMargin> margins;
};
// A simple box placed in the content box (less its own margin).
[[nodiscard]] Result<ResolvedBox> ResolveBox(const CheckedBox& own, const ShapeLookups& named,
                                             const Rectangle& contentBox, Corner origin);
// A bar across the content box.
ResolvedBar ResolveBar(const CheckedBar& b, const Rectangle& contentBox, Corner origin);

} // namespace pagrino
