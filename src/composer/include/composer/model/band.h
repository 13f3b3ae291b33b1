#pragma once

#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"

#include <optional>
#include <string>

namespace pagrino {

// A header or footer band of the document, as read: one line of text across the crop box at
// its top or bottom edge, on every page.
struct Band {
  std::string Value; // placeholders as in text boxes
  std::optional<FontDescription> Font;
  std::string Align; // "l", "c" or "r"
  double Height = 0;
  double Dy = 0; // from the crop box's edge inwards
  std::string BgCol;
  std::optional<pagrino::Border> Border;   // along the band's edge
  std::optional<pagrino::Padding> Padding; // between the border and the text
};

} // namespace pagrino
