#pragma once

#include "composer/model/margin.h"

#include <string>

namespace pagrino {

// The line around a content area, a text box or a simple box, as read.
struct Border {
  std::string Name; // "$" and a named border
  double Width = 0;
  std::string Color; // colour text; empty when not given
  std::string Style; // the line join: "miter" (when empty), "round" or "bevel"

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
};

// The space inside a border, around what the area or box holds: the margin's keys.
using Padding = Margin;

} // namespace pagrino
