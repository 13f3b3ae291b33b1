/*
 * Checks where an element stands, by a position or by an anchor but not both, and fills an unset
 * placement from another one.
 */
#include "composer/resolve/placement.h"

#include "composer/messages.h"
#include "composer/values/names.h"

namespace pagrino {

void CheckedPlacement::completePlacement(const CheckedPlacement& other) {
  // Position and anchor move together; mixing them could pair an anchor with a foreign position.
  if (!anchored && x == 0 && y == 0) {
    x = other.x;
    y = other.y;
    anchor = other.anchor;
    anchored = other.anchored;
  }
  if (Dx == 0) {
    Dx = other.Dx;
  }
  if (Dy == 0) {
    Dy = other.Dy;
  }
  if (Rotation == 0) {
    Rotation = other.Rotation;
  }
}

Result<CheckedPlacement> CheckPlacement(const std::vector<double>& pos, const std::string& anchor,
                                        double dx, double dy, double rotation) {
  CheckedPlacement out;
  // Missing coordinates count as 0, so {5} means 5, 0.
  out.x = pos.size() > 0 ? pos[0] : 0;
  out.y = pos.size() > 1 ? pos[1] : 0;
  out.Dx = dx;
  out.Dy = dy;
  out.Rotation = rotation;
  if (!anchor.empty()) {
    if (out.x != 0 || out.y != 0) {
      return msg::PosAndAnchor();
    }
    Result<Anchor> a = ParseAnchor(anchor);
    if (!a.ok()) {
      return a.error();
    }
    out.anchor = *a;
    out.anchored = true;
  }
  return out;
}

} // namespace pagrino
