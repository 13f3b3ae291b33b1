#pragma once

#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"
#include "composer/model/heldRecord.h"
#include "composer/model/margin.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// A block of lines, as read: an entry of a content's "text" or of a "texts" table.
struct TextBox {
  std::string Value;
  bool Hide = false;
  std::string Anchor; // anchor name; empty when not given
  double Dx = 0, Dy = 0;
  HeldRecord<FontDescription> Font;
  std::vector<double> Position; // "pos": x and y from the origin corner
  std::string Name;             // "$" and a named text box
  double Width = 0;
  std::string Alignment;
  std::string BackgroundColor;
  HeldRecord<pagrino::Margin> Margin;
  HeldRecord<pagrino::Border> Border;
  HeldRecord<pagrino::Padding> Padding;
  bool RTL = false;
  double Rotation = 0;
};

} // namespace pagrino
