#pragma once

#include "base/error.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The layout of a table: column widths, row heights, cell boxes and the split into page slices.
// Rows come in order and finished slices go out as soon as they are known, so a table of any
// length needs no more memory than one page of rows plus the rows that a row span ties
// together. Text is measured through a callback, so the engine knows nothing of fonts.
//
// Geometry: the grid lines lie on the cell edges, half of each line inside the cell; the
// outline lies wholly inside the table's width and the slice's height. A cell's text area is
// its box less half the border width and the padding on each side.
namespace pagrino {

struct TablePadding {
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
  double Left = 0;
};

struct TableBorder {
  double Width = 0; // 0 draws no lines
  SimpleColor Col = Black;
};

// A resolved cell. The engine reads only the spans; the rest goes to the measuring and
// drawing callbacks as it came. Style is the caller's own index of the cell's font and
// alignment.
struct TableCell {
  std::string Value;
  int ColSpan = 1;
  int RowSpan = 1;
  VAlignment VAlign = VAlignment::AlignTop;
  std::optional<SimpleColor> BgCol;
  std::uint32_t Style = 0;
};

using TableRow = std::vector<TableCell>;

struct TableSpec {
  std::vector<double> Cols;  // relative column widths; their count is the number of columns
  double Width = 0;          // the table's width
  double AvailableWidth = 0; // the content box's width less the table's position
  TablePadding Padding;      // of every cell
  TableBorder Border;
  std::vector<TableRow> Header; // drawn first, and with Repeat again on every continuation
  bool Repeat = false;
  double FirstPageHeight = 0; // from the table's top to the bottom of the first content box
  double PageHeight = 0;      // the content box's height on a continuation page
  std::optional<SimpleColor> BgCol;
  std::optional<SimpleColor> HeaderBgCol;
  std::optional<SimpleColor> AltCol; // every second body row
};

// The height of a cell's text laid out in the given width.
using MeasureCell = std::function<double(const TableCell& cell, double width)>;

// A box in slice coordinates: X from the table's left edge, Top down from the slice's top.
struct TableBox {
  double X = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  bool operator==(const TableBox&) const = default;
};

struct TableSliceRow {
  double Height = 0;
  bool Header = false;
  std::size_t Index = 0; // among the header rows or among the body rows, from 0
};

struct PlacedCell {
  TableCell Cell;
  std::size_t Row = 0; // the first row it covers, in the slice's rows
  int Col = 0;         // the first column it covers
  TableBox Box;
  double TextHeight = 0; // as measured
};

// The part of a table on one page.
struct TableSlice {
  int Page = 0; // 0 the table's own page, n its n-th continuation page
  std::vector<double> ColWidths;
  std::vector<TableSliceRow> Rows;
  std::vector<PlacedCell> Cells;
  double Height = 0; // the rows and the outline
};

// The spans of one cell, for CheckTableGrid.
struct CellSpans {
  int ColSpan = 1;
  int RowSpan = 1;
};

// Checks rows of cells against the columns and the spans of the rows before them, with the
// messages and in the order of the layout's own checks, without laying anything out: for
// checking a table before its pages are drawn. rowSpans(i, out) puts row i's cells into out;
// header rows' spans must end within the header, body rows' within the body.
[[nodiscard]] Error
CheckTableGrid(std::size_t cols, std::size_t rows, bool header,
               const std::function<void(std::size_t, std::vector<CellSpans>&)>& rowSpans);

// The columns' widths: the table's width less the outline, shared by weight. Fails for a
// table without columns, a weight that is not positive, or a table wider than its room.
[[nodiscard]] Result<std::vector<double>> TableColumnWidths(const TableSpec& spec);

// Lays a table out row by row. AddRow and Finish hand back the slices that are complete, in
// page order; the first failure ends the table and every later call repeats it.
class TableLayout {
public:
  [[nodiscard]] static Result<TableLayout> Start(TableSpec spec, MeasureCell measure);

  [[nodiscard]] Result<std::vector<TableSlice>> AddRow(TableRow row);
  // The last slice; a table without rows still shows its header.
  [[nodiscard]] Result<std::vector<TableSlice>> Finish();

  // The page of the slice being filled: 0 the table's own, n its n-th continuation page.
  int fillingPage() const { return slice_.Page; }

  // Rows held for slices not yet handed back, for callers that watch their memory.
  std::size_t HeldRows() const { return slice_.Rows.size() + group_.Rows.size(); }

private:
  // Which rows the row spans so far reach: per column the row after the last one a span
  // covers, and the furthest of them.
  struct Occupancy {
    std::vector<std::size_t> BusyUntil;
    std::size_t OpenUntil = 0;
  };
  struct Span {
    std::size_t Cell = 0; // index into Group::Cells
    std::size_t Nr = 0;   // the cell's place in its row, from 1, for messages
    double Need = 0;      // the height its text, padding and border need
  };
  // Rows that row spans tie together: laid out, placed on a page only as a whole.
  struct Group {
    std::vector<TableSliceRow> Rows;
    std::vector<PlacedCell> Cells; // Row and Box.Top count within the group
    std::vector<Span> Spans;
    double Height = 0;
  };

  TableLayout(TableSpec spec, MeasureCell measure, std::vector<double> widths);

  [[nodiscard]] Error addRow(Group& g, Occupancy& occ, TableRow row, bool header,
                             std::size_t index);
  void closeGroup(Group& g);
  void startSlice(int page);
  void place(Group& g, bool copy);
  [[nodiscard]] Error placeGroup(std::vector<TableSlice>& out);
  double room(const TableSlice& s) const;
  [[nodiscard]] Error fail(Error e);

  TableSpec spec_;
  MeasureCell measure_;
  std::vector<double> widths_;
  Group header_; // laid out once, copied into every slice that shows it
  Occupancy body_;
  std::size_t rowsSeen_ = 0; // body rows given so far
  double maxRoom_ = 0;       // the most that any slice can hold of the body
  Group group_;
  TableSlice slice_;
  double sliceUsed_ = 0;
  bool sliceHasBody_ = false;
  bool emitted_ = false;
  Error failed_;
};

// Draws one slice with its top-left corner at (left, top) in page coordinates: the table's
// background, the header's, the alternate rows', the cells' own, then each cell's text through
// drawText, then the inner lines and the outline on top. drawText gets the cell, its text area
// and the block of its measured text placed in that area by the cell's vertical alignment.
using DrawCellText =
    std::function<Error(const TableCell& cell, const Rectangle& area, const Rectangle& block)>;
[[nodiscard]] Error DrawTableSlice(std::string& buf, const TableSpec& spec, const TableSlice& slice,
                                   double left, double top, const DrawCellText& drawText);

} // namespace pagrino
