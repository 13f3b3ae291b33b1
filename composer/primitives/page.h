/*
 * Declares the record of one page: values read from the description, followed by those derived
 * while it is checked.
 */
#pragma once

#include "composer/color/simpleColor.h"
#include "composer/primitives/content.h"
#include "composer/types/geometry.h"
#include "output/error.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// Only declared here, because the header that defines it includes this one.
struct PDF;

// A value of "pages".
struct PDFPage {
  std::optional<pagrino::Content> Content;
  std::string Paper;
  std::string Crop;
  NamedTable<FormFont> Fonts;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::vector<Guide> Guides; // checked, never drawn
  NamedTable<TextBox> TextBoxPool;
  std::string BgCol;

  // Derived.
  PDF* pdf = nullptr;
  // 0 when the key is below 1; such a page is checked but not drawn.
  int number = 0;
  Rectangle mediaBox;
  Rectangle cropBox;
  std::optional<SimpleColor> bgCol;

  [[nodiscard]] Error validate();
};

} // namespace pagrino
