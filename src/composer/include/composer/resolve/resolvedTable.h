#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "composer/layout/tableLayout.h"
#include "composer/resolve/checkedFont.h"
#include "composer/resolve/checkedTable.h"
#include "composer/resolve/resolvedFont.h"
#include "composer/resolve/resolvedShapes.h"
#include "composer/values/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A table with its references applied and its place in its area: what the drawing lays out.
namespace pagrino {

// A cell's font and alignment, its own completed from its table's (or its header's).
struct ResolvedCellStyle {
  ResolvedFont Font;
  HAlignment HAlign = HAlignment::AlignLeft;
  VAlignment VAlign = VAlignment::AlignTop;
  bool RTL = false;
  std::optional<SimpleColor> BgCol; // a cell's own background
};

struct ResolvedTable {
  std::string Place; // for failures: "page 1, table 2"
  // The columns, the width, the padding, the grid and the colours; the header's rows and the
  // heights are set when the table is laid out.
  TableSpec Spec;
  double Left = 0;       // the table's left edge, in page coordinates
  double Top = 0;        // its top edge on its own page
  Rectangle Area;        // the area it stands in: a continuation page's table starts at its top
  bool Continues = true; // false: the table must fit its area (a region's part)
  // An anchor in the middle or at the bottom of the area places a table that fits the area by
  // its height: Top then comes from the layout. 0: top; 1: middle; 2: bottom.
  int VAnchor = 0;
  double Dy = 0; // the offset that moves the anchored table, positive upwards
  // The rows as checked: texts with their placeholders, and the styles they name.
  std::shared_ptr<const CheckedRows> Head;
  std::shared_ptr<const CheckedRows> Body;
  // Styles: the body's own, the header's own, then those the header's cells name, then those
  // the body's cells name.
  std::vector<ResolvedCellStyle> Styles;
  std::uint32_t HeadStyles = 2; // the first of the header cells' styles
  std::uint32_t BodyStyles = 2; // the first of the body cells' styles
  // What the cells' placeholders print besides the page numbers.
  std::string TimestampFormat;
  platform::LocalTime Now;

  // The style of a header or body cell as checked (0: the header's or the body's own).
  std::uint32_t style(bool header, std::uint32_t checked) const {
    if (checked == 0) {
      return header ? 1 : 0;
    }
    return (header ? HeadStyles : BodyStyles) + checked - 1;
  }
};

// The named records a table sees, by name; null when no level declares it.
struct TableLookups {
  std::function<const CheckedTable*(std::string_view)> tables;
  std::function<const CheckedFont*(std::string_view)> fonts;
  NamedLookup<CheckedBorder> borders;
  NamedLookup<CheckedMargin> paddings;
};

// A font with its name and size given, ready to draw with (an installed font read).
using LoadTableFont = std::function<Result<ResolvedFont>(const CheckedFont&)>;

// Resolves a table standing in area (a page's content box, or a region's part) with the
// document's origin. place names it in failures; continues says whether what does not fit
// the area goes on to further pages.
[[nodiscard]] Result<ResolvedTable> ResolveTable(const CheckedTable& own, std::string place,
                                                 const TableLookups& named,
                                                 const LoadTableFont& load, const Rectangle& area,
                                                 Corner origin, bool continues);

} // namespace pagrino
