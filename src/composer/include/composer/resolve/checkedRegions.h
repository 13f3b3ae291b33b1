#pragma once

#include "composer/values/simpleColor.h"

#include <memory>

namespace pagrino {

struct CheckedContent;

// A content's regions as checked: its content box split across (vert) or down (hor) at a
// fraction, the first part (left or top) before the split, the second (right or bottom) after
// it. Both parts are there: one the description leaves out is an empty content.
struct CheckedRegions {
  bool vertical = true;
  double at = 0.5;
  double dividerWidth = 0; // drawn when above 0, half of it taken from each part
  SimpleColor dividerCol = Black;
  std::unique_ptr<CheckedContent> first, second;
  // The parts' names in places: "left" and "right", or "top" and "bottom".
  const char* firstName() const { return vertical ? "left" : "top"; }
  const char* secondName() const { return vertical ? "right" : "bottom"; }
};

} // namespace pagrino
