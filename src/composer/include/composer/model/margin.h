#pragma once

#include "base/error.h"
#include "composer/model/frame.h"
#include "composer/model/namedTable.h"

#include <optional>
#include <string>

namespace pagrino {

// Space around a content area or a text box.
struct Margin {
  std::string Name; // "$" and a named margin
  double Width = 0; // > 0: the same on all four sides
  double Top = 0, Right = 0, Bottom = 0, Left = 0;

  struct Sides {
    double Top = 0, Right = 0, Bottom = 0, Left = 0;
  };

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }

  [[nodiscard]] Error validate();
  // Completes this margin from an outer or named one.
  void mergeIn(const Margin& other);
  // The width on all four sides when it is greater than 0, else the individual sides.
  Sides sides() const;
};

// One level's "margin" and "margins": both together fail with the level's message; otherwise
// every margin is checked and "margin" becomes the entry "margin" of the table.
[[nodiscard]] Error ValidateMarginTables(std::optional<Margin>& margin, NamedTable<Margin>& margins,
                                         Error (*both)());

// A level's messages for a single record given beside its table.
struct SpacingMessages {
  Error (*border)();
  Error (*margin)();
  Error (*padding)();
};

// The document, a page and a content each give a border, a margin and a padding, once or as a
// table: checks the three in that order, with the level's messages, and completes the margins.
template <class Level>
[[nodiscard]] Error ValidateSpacing(Level& level, const SpacingMessages& both) {
  if (Error e = CheckOneOrTable(level.Border, level.Borders, both.border)) {
    return e;
  }
  if (Error e = ValidateMarginTables(level.Margin, level.Margins, both.margin)) {
    return e;
  }
  return CheckOneOrTable(level.Padding, level.Paddings, both.padding);
}

} // namespace pagrino
