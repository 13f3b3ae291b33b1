#pragma once

#include "base/error.h"
#include "composer/layout/draw.h"
#include "composer/model/frame.h"
#include "composer/model/margin.h"
#include "composer/model/shapes.h"
#include "composer/resolve/placement.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>

// The checked values of borders, simple boxes and bars (paddings are checked as margins).
namespace pagrino {

// A margin as checked: with a width above 0 its four sides are the width. A padding is one.
struct CheckedMargin : Margin {
  struct Sides {
    double Top = 0, Right = 0, Bottom = 0, Left = 0;
  };
  // Completes this margin from an outer or named one.
  void mergeIn(const CheckedMargin& other);
  // The width on all four sides when it is greater than 0, else the individual sides.
  Sides sides() const;
};

struct CheckedBorder {
  std::string Name; // "$" and a named border
  double Width = 0;
  std::optional<SimpleColor> col;
  LineJoinStyle style = LineJoinStyle::Miter;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the other's width when its own is 0, its colour when it has none, its style when its
  // own is miter.
  void mergeIn(const CheckedBorder& other);
  // Whether it is drawn (and takes room): a width above 0 or a colour of its own.
  bool shown() const { return Width > 0 || col.has_value(); }
};

struct CheckedBox : CheckedPlacement {
  std::string Name; // "$" and a named box
  double Width = 0, Height = 0;
  std::optional<SimpleColor> fill;
  std::optional<CheckedBorder> Border;
  std::optional<CheckedMargin> Margin;
  bool Hide = false;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset attributes of a named box.
  void completeFrom(const CheckedBox& other);
};

enum class BarStyle { Solid, Dashed, Dotted };

struct CheckedBar {
  bool vertical = false; // "x" given: vertical; else horizontal at "y"
  double at = 0;         // x or y, from the origin corner
  double width = 1;
  SimpleColor col = Black;
  BarStyle style = BarStyle::Solid;
};

[[nodiscard]] Result<CheckedMargin> CheckMargin(const Margin& m);
[[nodiscard]] Result<CheckedMargin> CheckPadding(const Padding& p);
[[nodiscard]] Result<CheckedBorder> CheckBorder(const Border& b, const ColorTable* colors);
[[nodiscard]] Result<CheckedBox> CheckBox(const Box& b, const ColorTable* colors);
[[nodiscard]] Result<CheckedBar> CheckBar(const Bar& b, const ColorTable* colors);

} // namespace pagrino
