#pragma once

#include "composer/values/simpleColor.h"
#include "fonts/preparedFont.h"

#include <memory>
#include <string>

namespace pagrino {

// A font with its reference applied, ready to draw with.
struct ResolvedFont {
  std::string Name;
  int Size = 0;
  SimpleColor Color; // black when no level gives one
  std::string Lang;
  // An installed font's prepared data; null for the standard fonts.
  std::shared_ptr<const PreparedFont> User;
  // A warning of reading it (the built-in font drawn from the program's own copy), given with
  // the first text box of the composition that uses the font; empty when there is none.
  std::string warning;
};

} // namespace pagrino
