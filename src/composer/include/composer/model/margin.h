#pragma once

#include "base/error.h"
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

} // namespace pagrino
