#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "composer/fonts/fontResources.h"
#include "composer/layout/contentStreams.h"
#include "composer/layout/drawnPage.h"
#include "composer/model/frame.h"
#include "composer/model/pageDescription.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "pdf/document.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

// Highest page number a description may use.
inline constexpr int MaxPageNumber = 100000;

// What a composition takes from outside its description.
struct ComposeContext {
  // The layout of the text placeholder %t when the description names none.
  std::string timestampFormat = "%Y-%m-%d %H:%M";
  // The moment that %t prints.
  platform::LocalTime now;
  // Receives the warnings of the composition (characters a font cannot show), one line each
  // without a line feed; null drops them.
  std::vector<std::string>* warnings = nullptr;
};

// The drawn pages of a run, one per position of the page list, and every font they use.
struct RenderedPages {
  std::vector<DrawnPage> pages;
  FontMap fm;
};

// The page description: the top-level object.
struct Description {
  // As read from the description.
  std::string Paper;
  std::string Crop;
  std::string Origin;
  bool Debug = false;
  bool ContentBox = false;
  bool Guides = false;
  std::map<std::string, std::string> Colors;
  NamedTable<FontDescription> Fonts;
  std::optional<pagrino::Border> Border; // read and checked, not drawn yet
  NamedTable<pagrino::Border> Borders;
  std::optional<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  std::optional<pagrino::Padding> Padding; // read and checked, not drawn yet
  NamedTable<pagrino::Padding> Paddings;
  std::map<std::string, PageDescription> Pages; // keyed by the page number as written
  std::string TimestampFormat;
  std::string BgCol;
  NamedTable<TextBox> TextBoxPool; // "texts"

  // Derived by the checks.
  struct Derived {
    Rectangle mediaBox;
    Rectangle cropBox;
    Corner origin = Corner::LowerLeft;
    std::optional<SimpleColor> bgCol;
    ColorTable colors;                   // by lower-cased name
    std::vector<PageDescription*> pages; // position 0 holds page 1; nullptr for a missing number
  } derived;

  // The composition the description is drawn into.
  const ComposeContext* context = nullptr;
  pdf::Document* document = nullptr;

  Description() = default;
  Description(const Description&) = delete; // records link back to it
  Description& operator=(const Description&) = delete;

  // Every check in order; fills the derived members.
  [[nodiscard]] Error validate();
  // Completes page and content declarations from the outer levels.
  void calcInheritedAttrs();
  // Draws every page. With `contents`, each page's content stream text goes there as soon as
  // the page is drawn, and the drawn pages keep none.
  [[nodiscard]] Result<RenderedPages> renderPages(ContentStreams* contents = nullptr);
};

} // namespace pagrino
