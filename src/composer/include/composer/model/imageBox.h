#pragma once

#include "composer/model/frame.h"
#include "composer/model/heldRecord.h"
#include "composer/model/margin.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// A picture from a PNG or JPEG file, as read: an entry of a content's "image" or of an
// "images" table.
struct ImageBox {
  std::string Src;    // the file (relative: from the description's folder), or a "$" reference to
                      // "files" or "dirs"
  std::string Anchor; // anchor name; empty when not given
  std::vector<double> Position; // "pos": x and y from the origin corner
  double Dx = 0, Dy = 0;
  double Width = 0, Height = 0; // 0: from the other side's aspect ratio, or the file's size
  HeldRecord<pagrino::Margin> Margin;
  HeldRecord<pagrino::Border> Border;   // around the picture and its padding
  HeldRecord<pagrino::Padding> Padding; // between the picture and its border
  double Rotation = 0;                  // degrees, counter-clockwise about the picture's centre
  bool Hide = false;
  std::string Name; // "$" and a named image
};

} // namespace pagrino
