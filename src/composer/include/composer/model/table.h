#pragma once

#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// What a cell written as a record gives besides its text, as read. Cells with the same keys
// share one record, so that a column of right-aligned amounts costs one record, not one a row.
struct CellRecord {
  int ColSpan = 1;
  int RowSpan = 1;
  std::optional<FontDescription> Font;
  std::string Align;  // empty: the table's
  std::string VAlign; // empty: the table's
  std::string BgCol;
  std::optional<bool> RTL;
};

// A cell, as read: a text, or a record {"value", "colSpan", ...}.
struct Cell {
  std::string Value;                        // placeholders as in text boxes
  std::shared_ptr<const CellRecord> Record; // null for a cell written as a text
};

using CellRows = std::vector<std::vector<Cell>>;

// A table's "header", as read.
struct TableHeader {
  CellRows Rows;
  std::optional<FontDescription> Font;
  std::string BgCol;
  bool Repeat = false; // drawn again at the top of every continuation page
};

// A grid of cells, as read: an entry of a content's "table" or of a "tables" table.
struct Table {
  std::string Name;             // "$" and a named table
  std::vector<double> Position; // "pos": the table's top corner on the origin's side
  std::string Anchor;
  double Dx = 0, Dy = 0;
  double Width = 0;         // 0: the content box's width less the position
  std::vector<double> Cols; // relative column widths
  CellRows Rows;
  std::optional<TableHeader> Header;
  std::optional<FontDescription> Font;
  std::string Align;
  std::string VAlign;
  std::optional<pagrino::Padding> Padding;
  std::optional<pagrino::Border> Border;
  std::string BgCol;
  std::string AltCol;
  std::optional<bool> RTL;
  bool Hide = false;
};

} // namespace pagrino
