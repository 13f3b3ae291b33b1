#pragma once

#include <string>

namespace pagrino {

// A font, as read: a value of a "fonts" table or a text box's "font".
struct FontDescription {
  std::string Name;  // a standard font, a user font, or "$" and a named font
  int Size = 0;      // points
  std::string Color; // colour text; empty when not given
  std::string Lang;
  std::string Script;
};

} // namespace pagrino
