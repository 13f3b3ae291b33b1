#pragma once

#include "composer/color/simpleColor.h"
#include "composer/draw/page.h"
#include "composer/font/fontMap.h"
#include "composer/primitives/font.h"
#include "composer/primitives/guide.h"
#include "composer/primitives/margin.h"
#include "composer/primitives/namedTable.h"
#include "composer/primitives/textBox.h"
#include "composer/types/geometry.h"
#include "output/error.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

struct PDFPage;

// What a page shows.
struct Content {
  std::vector<TextBox> TextBoxes; // "text", drawn in list order
  NamedTable<FormFont> Fonts;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::vector<Guide> Guides;
  NamedTable<TextBox> TextBoxPool; // "texts"
  std::string BgCol;

  // Derived.
  PDFPage* page = nullptr;
  Content* parent = nullptr; // the enclosing content of a region part
  std::optional<SimpleColor> bgCol;
  Rectangle mediaBox; // the content area, set by the page loop
  std::optional<Rectangle> borderRect;
  std::optional<Rectangle> box;

  [[nodiscard]] Error validate();

  // Named resources visible from here: own table, enclosing contents, page, document.
  FormFont* namedFont(std::string_view name);
  pagrino::Margin* namedMargin(std::string_view name);
  TextBox* namedTextBox(std::string_view name);

  // The content area less margin, border and padding; computed once.
  Rectangle Box();
  // The content area less margin and half the border; computed once.
  Rectangle BorderRect();

  [[nodiscard]] Error render(Page& p, int pageNr, FontMap& docFm);
  [[nodiscard]] Error renderTextBoxes(Page& p, int pageNr, FontMap& docFm);
  void renderBoxesAndGuides(Page& p);
};

} // namespace pagrino
