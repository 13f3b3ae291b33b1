#pragma once

#include "base/error.h"
#include "composer/fonts/fontResources.h"
#include "composer/layout/drawnPage.h"
#include "composer/layout/textLayout.h"
#include "composer/model/fontDescription.h"
#include "composer/model/margin.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

struct Description;
struct Content;

// A block of lines: an entry of a content's "text" or of a "texts" table.
struct TextBox {
  // As read from the description.
  std::string Value;
  bool Hide = false;
  std::string Anchor; // anchor name; empty when not given
  double Dx = 0, Dy = 0;
  std::optional<FontDescription> Font;
  std::vector<double> Position; // "pos": x and y from the origin corner
  std::string Name;             // "$" and a named text box
  double Width = 0;
  std::string Alignment;
  std::string BackgroundColor;
  std::optional<pagrino::Margin> Margin;
  bool RTL = false;
  double Rotation = 0;

  // Derived by the checks.
  struct Derived {
    double x = 0, y = 0;
    pagrino::Anchor anchor = pagrino::Anchor::TopLeft;
    bool anchored = false;
    HAlignment horAlign = HAlignment::AlignLeft;
    std::optional<SimpleColor> bgCol;
  } derived;

  Description* description = nullptr;
  Content* content = nullptr;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }

  [[nodiscard]] Error validate();
  // Takes the unset attributes of a named text box.
  void completeFrom(const TextBox& other);
  // Resolves a font reference; a font without colour becomes black.
  [[nodiscard]] Error calcFont();
  // The box's own margin on each side.
  [[nodiscard]] Result<pagrino::Margin::Sides> calcMargin();
  [[nodiscard]] Result<TextDescriptor> prepareTextDescriptor(DrawnPage& p, int pageNr,
                                                             FontMap& docFm);
  [[nodiscard]] Error render(DrawnPage& p, int pageNr, FontMap& docFm);
};

} // namespace pagrino
