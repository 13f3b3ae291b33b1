#pragma once

#include "base/error.h"
#include "composer/values/geometry.h"

#include <string>
#include <vector>

namespace pagrino {

// Where an element stands: its "pos" or its "anchor" (not both), its offsets and its
// rotation, as every placed element (text box, box, image, table, field) checks them.
struct CheckedPlacement {
  double x = 0, y = 0; // from "pos"
  pagrino::Anchor anchor = pagrino::Anchor::TopLeft;
  bool anchored = false;
  double Dx = 0, Dy = 0;
  double Rotation = 0; // degrees, counter-clockwise

  // Takes the other's position when this one has neither pos nor anchor, and its offsets and
  // rotation where these are 0: how an element completes itself from a named one.
  void completePlacement(const CheckedPlacement& other);
};

// The placement keys of an element as read.
[[nodiscard]] Result<CheckedPlacement> CheckPlacement(const std::vector<double>& pos,
                                                      const std::string& anchor, double dx,
                                                      double dy, double rotation);

} // namespace pagrino
