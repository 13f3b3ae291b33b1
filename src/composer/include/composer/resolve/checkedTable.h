#pragma once

#include "base/error.h"
#include "composer/model/table.h"
#include "composer/resolve/checkedFont.h"
#include "composer/resolve/checkedShapes.h"
#include "composer/resolve/placement.h"
#include "composer/values/geometry.h"
#include "composer/values/parseColor.h"
#include "composer/values/simpleColor.h"
#include "fonts/catalogue.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The checked values of tables.
namespace pagrino {

// What a cell written as a record changes of its table's (or its header's) own; what it leaves
// unset comes from there.
struct CheckedCellStyle {
  std::optional<CheckedFont> Font; // completed from the table's when it is drawn
  std::optional<HAlignment> Align;
  std::optional<VAlignment> VAlign;
  std::optional<SimpleColor> BgCol;
  std::optional<bool> RTL;
};

struct CheckedCell {
  std::string Value;
  int ColSpan = 1;
  int RowSpan = 1;
  // 0: the table's own style (the header's in header rows); else from 1 into the rows' Styles.
  std::uint32_t Style = 0;
};

// Rows of cells as checked, with the styles their cells name. Shared, never copied: a table that
// takes its rows from a named one shows the same rows.
struct CheckedRows {
  std::vector<std::vector<CheckedCell>> Rows;
  std::vector<CheckedCellStyle> Styles;
  // Whether any cell's text holds a "%", which placeholders may expand.
  bool placeholders = false;
};

struct CheckedTableHeader {
  std::shared_ptr<const CheckedRows> Rows;
  std::optional<CheckedFont> Font;
  std::optional<SimpleColor> bgCol;
  bool Repeat = false;
};

struct CheckedTable : CheckedPlacement {
  std::string Name; // "$" and a named table
  double Width = 0; // 0: the content box's width less the position
  std::vector<double> Cols;
  std::shared_ptr<const CheckedRows> Body; // null when the table gives no rows
  std::optional<CheckedTableHeader> Header;
  std::optional<CheckedFont> Font;
  std::optional<HAlignment> Align;
  std::optional<VAlignment> VAlign;
  std::optional<CheckedMargin> Padding;
  std::optional<CheckedBorder> Border;
  std::optional<SimpleColor> bgCol;
  std::optional<SimpleColor> altCol;
  std::optional<bool> RTL;
  bool Hide = false;

  bool isReference() const { return !Name.empty() && Name[0] == '$'; }
  // Takes the unset keys of a named table; its own hide alone decides whether it is drawn.
  void completeFrom(const CheckedTable& other);
};

// A table of a list (listed: it must give a font and columns unless it refers to a named
// table) or of a named pool. place names it in failures ("page 1, table 2", "named table
// "x""). The table is taken by value: its cells' texts move into the checked rows.
[[nodiscard]] Result<CheckedTable> CheckTable(Table t, bool listed, std::string_view place,
                                              const ColorTable* colors, const FontCatalogue* fonts);

// The cells of a table against its columns and each other's spans, with the layout's messages
// (not yet named by the table's place). A table without columns or rows passes.
[[nodiscard]] Error CheckTableCells(const CheckedTable& t);

} // namespace pagrino
