/*
 * Gives the words for an Anchor as string literals, so the caller never frees the result; a value
 * that matches no case falls past the switch and yields an empty string.
 */
#include "composer/values/geometry.h"

namespace pagrino {

const char* AnchorString(Anchor a) {
  switch (a) {
  case Anchor::TopLeft:
    return "top left";
  case Anchor::TopCenter:
    return "top center";
  case Anchor::TopRight:
    return "top right";
  case Anchor::Left:
    return "left";
  case Anchor::Center:
    return "center";
  case Anchor::Right:
    return "right";
  case Anchor::BottomLeft:
    return "bottom left";
  case Anchor::BottomCenter:
    return "bottom center";
  case Anchor::BottomRight:
    return "bottom right";
  case Anchor::Full:
    return "full";
  }
  return "";
}

} // namespace pagrino
