#include "composer/layout/tableLayout.h"

#include "composer/layout/draw.h"
#include "composer/messages.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace pagrino {

namespace {

// Sums that should meet a limit exactly (rows filling a page to the point) must not fail on
// the last bit of a double.
constexpr double kSlack = 1e-9;

std::string rowName(bool header, std::size_t index) {
  return (header ? "header row " : "row ") + std::to_string(index + 1);
}

} // namespace

Error CheckTableGrid(std::size_t cols, std::size_t rows, bool header,
                     const std::function<void(std::size_t, std::vector<CellSpans>&)>& rowSpans) {
  // Per column the row after the last one a span covers; per span its row and cell, in the
  // order of the rows and their cells, for the spans that reach past the last row.
  std::vector<std::size_t> busyUntil(cols, 0);
  struct Open {
    std::size_t row, cell, end;
  };
  std::vector<Open> open;
  std::vector<CellSpans> cells;
  for (std::size_t r = 0; r < rows; ++r) {
    cells.clear();
    rowSpans(r, cells);
    std::size_t col = 0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const CellSpans& c = cells[k];
      while (col < cols && busyUntil[col] > r) {
        ++col;
      }
      if (col >= cols) {
        return msg::TableRowTooManyCells(rowName(header, r), cols);
      }
      if (c.ColSpan < 1 || c.RowSpan < 1) {
        return msg::TableSpanBelowOne(rowName(header, r), k + 1);
      }
      const auto span = static_cast<std::size_t>(c.ColSpan);
      if (col + span > cols) {
        return msg::TableSpanPastEdge(rowName(header, r), k + 1);
      }
      for (std::size_t i = col; i < col + span; ++i) {
        if (busyUntil[i] > r) {
          return msg::TableSpanOverSpan(rowName(header, r), k + 1);
        }
      }
      if (c.RowSpan > 1) {
        const std::size_t end = r + static_cast<std::size_t>(c.RowSpan);
        for (std::size_t i = col; i < col + span; ++i) {
          busyUntil[i] = end;
        }
        open.push_back(Open{r, k + 1, end});
      }
      col += span;
    }
    // Spans that end by now can no longer reach past the last row.
    std::erase_if(open, [&](const Open& o) { return o.end <= r + 1; });
  }
  for (const Open& o : open) {
    if (o.end > rows) {
      return msg::TableSpanPastEdge(rowName(header, o.row), o.cell);
    }
  }
  return Error();
}

Result<std::vector<double>> TableColumnWidths(const TableSpec& spec) {
  if (spec.Cols.empty()) {
    return msg::TableWithoutColumns();
  }
  double sum = 0;
  for (std::size_t i = 0; i < spec.Cols.size(); ++i) {
    const double w = spec.Cols[i];
    if (!(w > 0) || !std::isfinite(w)) {
      return msg::TableColumnWeight(static_cast<int>(i + 1), w);
    }
    sum += w;
  }
  if (!(spec.Width > 0) || !std::isfinite(spec.Width)) {
    return msg::TableWidthNotPositive(spec.Width);
  }
  if (spec.Width > spec.AvailableWidth + kSlack) {
    return msg::TableTooWide(spec.Width, spec.AvailableWidth);
  }
  const double inner = spec.Width - spec.Border.Width;
  std::vector<double> widths;
  widths.reserve(spec.Cols.size());
  for (double w : spec.Cols) {
    widths.push_back(inner * w / sum);
  }
  return widths;
}

TableLayout::TableLayout(TableSpec spec, MeasureCell measure, std::vector<double> widths)
    : spec_(std::move(spec)), measure_(std::move(measure)), widths_(std::move(widths)) {
  body_.BusyUntil.assign(widths_.size(), 0);
}

Result<TableLayout> TableLayout::Start(TableSpec spec, MeasureCell measure) {
  auto widths = TableColumnWidths(spec);
  if (!widths.ok()) {
    return widths.error();
  }
  std::vector<TableRow> header = std::move(spec.Header);
  spec.Header.clear();
  TableLayout t(std::move(spec), std::move(measure), std::move(*widths));
  const double bw = t.spec_.Border.Width;

  // The header is one group: its spans must end within it, and it is never split.
  Occupancy occ;
  occ.BusyUntil.assign(t.widths_.size(), 0);
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (Error e = t.addRow(t.header_, occ, std::move(header[i]), true, i)) {
      return e;
    }
  }
  for (const Span& s : t.header_.Spans) {
    const PlacedCell& c = t.header_.Cells[s.Cell];
    if (c.Row + static_cast<std::size_t>(c.Cell.RowSpan) > header.size()) {
      return msg::TableSpanPastEdge(rowName(true, c.Row), s.Nr);
    }
  }
  t.closeGroup(t.header_);
  const double page = t.spec_.PageHeight - bw;
  if (t.header_.Height > page + kSlack) {
    return msg::TableHeaderTallerThanPage(t.header_.Height, page);
  }
  // The first slice always shows the header, a continuation only with Repeat.
  t.maxRoom_ = std::max(t.spec_.FirstPageHeight - bw - t.header_.Height,
                        page - (t.spec_.Repeat ? t.header_.Height : 0));
  t.startSlice(0);
  return t;
}

Error TableLayout::fail(Error e) {
  failed_ = e;
  return e;
}

Error TableLayout::addRow(Group& g, Occupancy& occ, TableRow row, bool header, std::size_t index) {
  const std::size_t n = widths_.size();
  const double bw = spec_.Border.Width;
  const TablePadding& pad = spec_.Padding;
  const std::size_t r = index; // the row's place among the rows that occ counts
  const std::size_t rowInGroup = g.Rows.size();
  double height = 0;
  std::size_t col = 0;
  auto addCell = [&](TableCell cell, std::size_t c, std::size_t nr, bool measure) -> Error {
    const auto span = static_cast<std::size_t>(cell.ColSpan);
    double x = bw / 2;
    for (std::size_t i = 0; i < c; ++i) {
      x += widths_[i];
    }
    double width = 0;
    for (std::size_t i = c; i < c + span; ++i) {
      width += widths_[i];
    }
    double textHeight = 0;
    if (measure) {
      const double textWidth = width - bw - pad.Left - pad.Right;
      if (!(textWidth > 0)) {
        return msg::TableCellTooNarrow(rowName(header, index), nr);
      }
      textHeight = measure_(cell, textWidth);
      if (!(textHeight > 0) || !std::isfinite(textHeight)) {
        textHeight = 0;
      }
    }
    const double need = textHeight + pad.Top + pad.Bottom + bw;
    const auto rows = static_cast<std::size_t>(cell.RowSpan);
    if (rows > 1) {
      for (std::size_t i = c; i < c + span; ++i) {
        occ.BusyUntil[i] = r + rows;
      }
      occ.OpenUntil = std::max(occ.OpenUntil, r + rows);
      g.Spans.push_back(Span{g.Cells.size(), nr, need});
    } else {
      height = std::max(height, need);
    }
    g.Cells.push_back(PlacedCell{std::move(cell), rowInGroup, static_cast<int>(c),
                                 TableBox{x, 0, width, 0}, textHeight});
    return Error();
  };

  for (std::size_t k = 0; k < row.size(); ++k) {
    TableCell& cell = row[k];
    while (col < n && occ.BusyUntil[col] > r) {
      ++col;
    }
    if (col >= n) {
      return msg::TableRowTooManyCells(rowName(header, index), n);
    }
    if (cell.ColSpan < 1 || cell.RowSpan < 1) {
      return msg::TableSpanBelowOne(rowName(header, index), k + 1);
    }
    const auto span = static_cast<std::size_t>(cell.ColSpan);
    if (col + span > n) {
      return msg::TableSpanPastEdge(rowName(header, index), k + 1);
    }
    for (std::size_t c = col; c < col + span; ++c) {
      if (occ.BusyUntil[c] > r) {
        return msg::TableSpanOverSpan(rowName(header, index), k + 1);
      }
    }
    if (Error e = addCell(std::move(cell), col, k + 1, true)) {
      return e;
    }
    col += span;
  }
  // Columns that the row leaves free get empty cells, so that the grid is whole.
  for (; col < n; ++col) {
    if (occ.BusyUntil[col] <= r) {
      if (Error e = addCell(TableCell{}, col, 0, false)) {
        return e;
      }
    }
  }
  g.Rows.push_back(TableSliceRow{height, header, index});
  g.Height += height;
  return Error();
}

void TableLayout::closeGroup(Group& g) {
  // A span's rows keep the heights their own cells give them; the last row it covers grows
  // when the span needs more. Spans that end first are settled first, so a later span sees
  // the rows as they end up.
  std::stable_sort(g.Spans.begin(), g.Spans.end(), [&](const Span& a, const Span& b) {
    const PlacedCell& ca = g.Cells[a.Cell];
    const PlacedCell& cb = g.Cells[b.Cell];
    return ca.Row + static_cast<std::size_t>(ca.Cell.RowSpan) <
           cb.Row + static_cast<std::size_t>(cb.Cell.RowSpan);
  });
  for (const Span& s : g.Spans) {
    const PlacedCell& c = g.Cells[s.Cell];
    const std::size_t last = c.Row + static_cast<std::size_t>(c.Cell.RowSpan) - 1;
    double sum = 0;
    for (std::size_t i = c.Row; i <= last; ++i) {
      sum += g.Rows[i].Height;
    }
    if (s.Need > sum) {
      g.Rows[last].Height += s.Need - sum;
    }
  }
  std::vector<double> tops(g.Rows.size() + 1, 0);
  for (std::size_t i = 0; i < g.Rows.size(); ++i) {
    tops[i + 1] = tops[i] + g.Rows[i].Height;
  }
  g.Height = tops.back();
  for (PlacedCell& c : g.Cells) {
    const std::size_t end = c.Row + static_cast<std::size_t>(c.Cell.RowSpan);
    c.Box.Top = tops[c.Row];
    c.Box.Height = tops[end] - tops[c.Row];
  }
}

void TableLayout::startSlice(int page) {
  slice_ = TableSlice{};
  slice_.Page = page;
  slice_.ColWidths = widths_;
  sliceUsed_ = 0;
  sliceHasBody_ = false;
  if (!emitted_ || spec_.Repeat) {
    place(header_, true);
  }
}

double TableLayout::room(const TableSlice& s) const {
  return (s.Page == 0 ? spec_.FirstPageHeight : spec_.PageHeight) - spec_.Border.Width;
}

void TableLayout::place(Group& g, bool copy) {
  const std::size_t base = slice_.Rows.size();
  const double top = spec_.Border.Width / 2 + sliceUsed_;
  slice_.Rows.insert(slice_.Rows.end(), g.Rows.begin(), g.Rows.end());
  for (PlacedCell& c : g.Cells) {
    slice_.Cells.push_back(copy ? c : std::move(c));
    slice_.Cells.back().Row += base;
    slice_.Cells.back().Box.Top += top;
  }
  sliceUsed_ += g.Height;
}

Error TableLayout::placeGroup(std::vector<TableSlice>& out) {
  closeGroup(group_);
  const double h = group_.Height;
  if (sliceUsed_ + h > room(slice_) + kSlack) {
    const int next = slice_.Page + 1;
    if (sliceHasBody_) {
      slice_.Height = sliceUsed_ + spec_.Border.Width;
      out.push_back(std::move(slice_));
      emitted_ = true;
    }
    // With nothing of the body on the table's own page, the table starts on the next one,
    // header and all.
    startSlice(next);
    if (sliceUsed_ + h > room(slice_) + kSlack) {
      const double page = room(slice_) - sliceUsed_; // what the header leaves
      const TableSliceRow& first = group_.Rows.front();
      if (group_.Rows.size() == 1) {
        return msg::TableRowTallerThanPage(rowName(false, first.Index), h, page);
      }
      return msg::TableRowsTallerThanPage(first.Index + 1, group_.Rows.back().Index + 1, h, page);
    }
  }
  place(group_, false);
  sliceHasBody_ = true;
  group_ = Group{};
  return Error();
}

Result<std::vector<TableSlice>> TableLayout::AddRow(TableRow row) {
  if (failed_) {
    return failed_;
  }
  std::vector<TableSlice> out;
  if (Error e = addRow(group_, body_, std::move(row), false, rowsSeen_)) {
    return fail(e);
  }
  ++rowsSeen_;
  if (body_.OpenUntil > rowsSeen_) {
    // A span that keeps its rows together past what any page holds is refused now rather
    // than at its end, which a runaway span would put off for as many rows as it names.
    if (group_.Height > maxRoom_ + kSlack) {
      return fail(msg::TableRowsTallerThanPage(group_.Rows.front().Index + 1, rowsSeen_,
                                               group_.Height, maxRoom_));
    }
    return out;
  }
  if (Error e = placeGroup(out)) {
    return fail(e);
  }
  return out;
}

Result<std::vector<TableSlice>> TableLayout::Finish() {
  if (failed_) {
    return failed_;
  }
  if (body_.OpenUntil > rowsSeen_) {
    for (const Span& s : group_.Spans) {
      const PlacedCell& c = group_.Cells[s.Cell];
      if (group_.Rows[c.Row].Index + static_cast<std::size_t>(c.Cell.RowSpan) > rowsSeen_) {
        return fail(msg::TableSpanPastEdge(rowName(false, group_.Rows[c.Row].Index), s.Nr));
      }
    }
  }
  std::vector<TableSlice> out;
  if (sliceHasBody_ || (!emitted_ && !slice_.Rows.empty())) {
    if (!sliceHasBody_ && slice_.Page == 0 && sliceUsed_ > room(slice_) + kSlack) {
      startSlice(1); // a header alone that does not fit below the table's position
    }
    slice_.Height = sliceUsed_ + spec_.Border.Width;
    out.push_back(std::move(slice_));
    emitted_ = true;
  }
  slice_ = TableSlice{};
  sliceHasBody_ = false;
  return out;
}

namespace {

void appendNums(std::string& buf, std::initializer_list<double> vs) {
  for (double v : vs) {
    AppendFixed(buf, v, 2);
    buf += ' ';
  }
}

void appendColor(std::string& buf, SimpleColor c, const char* op) {
  appendNums(buf, {static_cast<double>(c.R), static_cast<double>(c.G), static_cast<double>(c.B)});
  buf += op;
  buf += ' ';
}

// Fills only: FillRectNoBorder also strokes the edge with the default line width, which would
// bleed half a point of every stripe into the rows beside it. Rectangles of one colour that
// come one after the other are filled as one path.
class Fills {
public:
  explicit Fills(std::string& buf) : buf_(buf) {}
  ~Fills() { end(); }
  Fills(const Fills&) = delete;
  Fills& operator=(const Fills&) = delete;

  void add(double x, double y, double w, double h, SimpleColor col) {
    if (!open_ || col != col_) {
      end();
      buf_ += "q ";
      appendColor(buf_, col, "rg");
      open_ = true;
      col_ = col;
    }
    appendNums(buf_, {x, y, w, h});
    buf_ += "re ";
  }
  void end() {
    if (open_) {
      buf_ += "f Q ";
      open_ = false;
    }
  }

private:
  std::string& buf_;
  bool open_ = false;
  SimpleColor col_;
};

// A grid line from one cell edge, in hundredths of a point as it is written: along is the
// line's place across (x of a vertical line, y of a horizontal one), from and to its ends;
// every y negated, so that the lines sort from the top down.
struct Segment {
  long long along, from, to;
  bool operator<(const Segment& o) const {
    return along != o.along ? along < o.along : from < o.from;
  }
};

long long hundredths(double v) { return std::llround(v * 100); }

// The segments of one direction, those that meet end to end on one line joined, each drawn
// once: a grid of n rows is a few long lines rather than a short one for every cell.
void appendSegments(std::string& buf, std::vector<Segment>& segments, bool vertical) {
  std::sort(segments.begin(), segments.end());
  auto point = [&](long long along, long long at) {
    const double a = static_cast<double>(along) / 100, b = static_cast<double>(at) / 100;
    if (vertical) {
      appendNums(buf, {a, -b});
    } else {
      appendNums(buf, {b, -a});
    }
  };
  for (size_t i = 0; i < segments.size();) {
    const Segment first = segments[i];
    long long to = first.to;
    size_t j = i + 1;
    while (j < segments.size() && segments[j].along == first.along && segments[j].from <= to) {
      to = std::max(to, segments[j].to);
      ++j;
    }
    point(first.along, first.from);
    buf += "m ";
    point(first.along, to);
    buf += "l ";
    i = j;
  }
}

} // namespace

Error DrawTableSlice(std::string& buf, const TableSpec& spec, const TableSlice& slice, double left,
                     double top, const DrawCellText& drawText) {
  const double bw = spec.Border.Width;
  const double inner = std::accumulate(slice.ColWidths.begin(), slice.ColWidths.end(), 0.0);
  const double x0 = left + bw / 2;
  const std::size_t cols = slice.ColWidths.size();
  auto pageRect = [&](const TableBox& b) {
    return Rect(left + b.X, top - b.Top - b.Height, left + b.X + b.Width, top - b.Top);
  };

  {
    Fills fills(buf);
    if (spec.BgCol) {
      fills.add(x0, top - slice.Height + bw / 2, inner, slice.Height - bw, *spec.BgCol);
      fills.end();
    }
    double y = top - bw / 2;
    for (const TableSliceRow& row : slice.Rows) {
      std::optional<SimpleColor> fill;
      if (row.Header) {
        fill = spec.HeaderBgCol;
      } else if (row.Index % 2 == 1) {
        fill = spec.AltCol;
      }
      if (fill) {
        fills.add(x0, y - row.Height, inner, row.Height, *fill);
      }
      y -= row.Height;
    }
    fills.end();
    for (const PlacedCell& c : slice.Cells) {
      if (c.Cell.BgCol) {
        const Rectangle r = pageRect(c.Box);
        fills.add(r.LL.X, r.LL.Y, r.Width(), r.Height(), *c.Cell.BgCol);
      }
    }
  }

  const TablePadding& pad = spec.Padding;
  for (const PlacedCell& c : slice.Cells) {
    if (c.Cell.Value.empty()) {
      continue;
    }
    const Rectangle box = pageRect(c.Box);
    const Rectangle area = Rect(box.LL.X + bw / 2 + pad.Left, box.LL.Y + bw / 2 + pad.Bottom,
                                box.UR.X - bw / 2 - pad.Right, box.UR.Y - bw / 2 - pad.Top);
    double blockTop = area.UR.Y;
    if (c.Cell.VAlign == VAlignment::AlignMiddle) {
      blockTop = area.UR.Y - (area.Height() - c.TextHeight) / 2;
    } else if (c.Cell.VAlign == VAlignment::AlignBottom) {
      blockTop = area.LL.Y + c.TextHeight;
    }
    const Rectangle block = Rect(area.LL.X, blockTop - c.TextHeight, area.UR.X, blockTop);
    if (Error e = drawText(c.Cell, area, block)) {
      return e;
    }
  }

  if (bw > 0) {
    // Every inner line is the right or the bottom edge of exactly one cell, and the empty
    // cells that fill a short row make the grid whole.
    std::vector<Segment> across, down;
    for (const PlacedCell& c : slice.Cells) {
      const Rectangle r = pageRect(c.Box);
      if (static_cast<std::size_t>(c.Col + c.Cell.ColSpan) < cols) {
        down.push_back(Segment{hundredths(r.UR.X), -hundredths(r.UR.Y), -hundredths(r.LL.Y)});
      }
      if (c.Row + static_cast<std::size_t>(c.Cell.RowSpan) < slice.Rows.size()) {
        across.push_back(Segment{-hundredths(r.LL.Y), hundredths(r.LL.X), hundredths(r.UR.X)});
      }
    }
    if (!down.empty() || !across.empty()) {
      buf += "q ";
      appendNums(buf, {bw});
      buf += "w ";
      appendColor(buf, spec.Border.Col, "RG");
      appendSegments(buf, down, true);
      appendSegments(buf, across, false);
      buf += "S Q ";
    }
    DrawRect(buf, Rect(x0, top - slice.Height + bw / 2, x0 + inner, top - bw / 2), spec.Border.Col,
             std::nullopt, bw);
  }
  return Error();
}

} // namespace pagrino
