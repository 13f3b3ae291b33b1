#pragma once

#include "composer/values/simpleColor.h"

#include <optional>
#include <string>

namespace pagrino {

// A font as checked: its name, when it is no reference, a standard or installed font.
struct CheckedFont {
  std::string Name; // a standard font, a user font, or "$" and a named font
  int Size = 0;     // 0 when not given
  std::optional<SimpleColor> col;
  std::string Lang;
  std::string Script;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Fills what is unset here from other; own values stay.
  void completeFrom(const CheckedFont& other);
};

} // namespace pagrino
