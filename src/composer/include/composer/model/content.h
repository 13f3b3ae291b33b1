#pragma once

#include "base/error.h"
#include "composer/fonts/fontResources.h"
#include "composer/layout/drawnPage.h"
#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"
#include "composer/model/guide.h"
#include "composer/model/margin.h"
#include "composer/model/namedTable.h"
#include "composer/model/textBox.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

struct PageDescription;

// What a page shows.
struct Content {
  // As read from the description.
  std::vector<TextBox> TextBoxes; // "text", drawn in list order
  NamedTable<FontDescription> Fonts;
  std::optional<pagrino::Border> Border; // read and checked, not drawn yet
  NamedTable<pagrino::Border> Borders;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::optional<pagrino::Padding> Padding; // read and checked, not drawn yet
  NamedTable<pagrino::Padding> Paddings;
  std::vector<Guide> Guides;
  NamedTable<TextBox> TextBoxPool; // "texts"
  std::string BgCol;

  // Derived by the checks and the drawing.
  struct Derived {
    std::optional<SimpleColor> bgCol;
    Rectangle area; // the content area, set by the page loop
    std::optional<Rectangle> borderRect;
    std::optional<Rectangle> box;
  } derived;

  PageDescription* page = nullptr;

  [[nodiscard]] Error validate();

  // Named resources visible from here: own table, page, document.
  FontDescription* namedFont(std::string_view name);
  pagrino::Margin* namedMargin(std::string_view name);
  TextBox* namedTextBox(std::string_view name);

  // The content area less margin, border and padding; computed once.
  Rectangle box();
  // The content area less margin and half the border; computed once.
  Rectangle borderRect();

  [[nodiscard]] Error render(DrawnPage& p, int pageNr, FontMap& docFm);
  [[nodiscard]] Error renderTextBoxes(DrawnPage& p, int pageNr, FontMap& docFm);
  void renderBoxesAndGuides(DrawnPage& p);
};

} // namespace pagrino
