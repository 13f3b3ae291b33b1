#pragma once

#include <string>

namespace pagrino {

// Space around a content area or a text box, as read.
struct Margin {
  std::string Name; // "$" and a named margin
  double Width = 0; // > 0: the same on all four sides
  double Top = 0, Right = 0, Bottom = 0, Left = 0;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
};

} // namespace pagrino
