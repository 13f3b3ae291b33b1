#pragma once

#include "base/error.h"
#include "composer/model/content.h"
#include "composer/model/frame.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

struct Description;

// A value of "pages".
struct PageDescription {
  // As read from the description.
  std::optional<pagrino::Content> Content;
  std::string Paper;
  std::string Crop;
  NamedTable<FontDescription> Fonts;
  std::optional<pagrino::Border> Border; // read and checked, not drawn yet
  NamedTable<pagrino::Border> Borders;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::optional<pagrino::Padding> Padding; // read and checked, not drawn yet
  NamedTable<pagrino::Padding> Paddings;
  std::vector<Guide> Guides; // checked, never drawn
  NamedTable<TextBox> TextBoxPool;
  std::string BgCol;

  // Derived by the checks.
  struct Derived {
    int number = 0;
    Rectangle mediaBox;
    Rectangle cropBox;
    std::optional<SimpleColor> bgCol;
  } derived;

  Description* description = nullptr;

  [[nodiscard]] Error validate();
};

} // namespace pagrino
