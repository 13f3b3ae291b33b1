#pragma once

#include "composer/color/parseColor.h"
#include "composer/draw/page.h"
#include "composer/font/fontMap.h"
#include "composer/primitives/page.h"
#include "composer/types/geometry.h"
#include "output/error.h"
#include "output/pdf/document.h"
#include "output/settings/configuration.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

// Highest page number a description may use.
inline constexpr int MaxPageNumber = 100000;

// The drawn pages of a run (absent entries for pages the document already has) and every
// font they use.
struct RenderedPages {
  std::vector<std::optional<Page>> pages;
  FontMap fm;
};

// The page description: the top-level object.
struct PDF {
  std::string Paper;
  std::string Crop;
  std::string Origin;
  bool Debug = false;
  bool ContentBox = false;
  bool Guides = false;
  std::map<std::string, std::string> Colors;
  NamedTable<FormFont> Fonts;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::map<std::string, PDFPage> Pages; // keyed by the page number as written
  std::string TimestampFormat;
  std::string DateFormat;
  std::string BgCol;
  NamedTable<TextBox> TextBoxPool; // "texts"

  // Derived.
  Rectangle mediaBox;
  Rectangle cropBox;
  Corner origin = Corner::LowerLeft;
  std::optional<SimpleColor> bgCol;
  ColorTable colors;
  std::vector<PDFPage*> pages; // position 0 holds page 1; nullptr for a missing number
  const Configuration* Conf = nullptr;
  pdf::Document* XRefTable = nullptr;

  PDF() = default;
  PDF(const PDF&) = delete; // records link back to it
  PDF& operator=(const PDF&) = delete;

  // Every check in order; fills the derived members.
  [[nodiscard]] Error Validate();
  // Completes page and content declarations from the outer levels.
  void calcInheritedAttrs();
  [[nodiscard]] Result<RenderedPages> RenderPages();
};

// Reads and checks a page description.
[[nodiscard]] Result<std::unique_ptr<PDF>> parseFromJSON(pdf::Document& doc,
                                                         std::string_view bytes);

} // namespace pagrino
