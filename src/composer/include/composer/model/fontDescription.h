#pragma once

#include "base/error.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>

namespace pagrino {

struct Description;

// A font: a value of a "fonts" table or a text box's "font".
struct FontDescription {
  // As read from the description.
  std::string Name;  // a standard font, a user font, or "$" and a named font
  int Size = 0;      // points
  std::string Color; // colour text; empty when not given
  std::string Lang;
  std::string Script;

  // Derived by the checks.
  struct Derived {
    std::optional<SimpleColor> col;
  } derived;

  Description* description = nullptr;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }

  // Checks the name and size and parses the colour.
  [[nodiscard]] Error validate();
  // Fills what is unset here from other; own values stay.
  void completeFrom(const FontDescription& other);
};

// "$" alone is no valid reference; a name that is not a reference must be a standard font or
// an installed user font.
[[nodiscard]] Error CheckFontName(const std::string& name);
// A size from 1 to MaxPageSide points.
[[nodiscard]] Error CheckFontSize(int size);

} // namespace pagrino
