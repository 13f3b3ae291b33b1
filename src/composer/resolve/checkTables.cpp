/*
 * Checks tables and builds their checked records, with the cells' texts moved over and their
 * styles shared. CheckTable wraps checkTable and adds the table's place to an error; checkTable
 * checks the keys, sends header and body rows through checkRows and ends with the grid check of
 * CheckTableCells. Rows are held by shared pointers to const data, so tables can share them. A
 * reference may lack a font, columns or rows, which completeFrom can fill from another table.
 */
#include "composer/layout/tableLayout.h"
#include "composer/messages.h"
#include "composer/resolve/checked.h"
#include "composer/values/names.h"
#include "composer/values/parseColor.h"

#include <map>

namespace pagrino {

// Body is a shared pointer, so taking it over shares the rows and copies no cells. The result may
// join the columns of one table with the rows of another, a pairing that the grid check in
// checkTable has not seen. Name and Hide are not taken over.
void CheckedTable::completeFrom(const CheckedTable& other) {
  completePlacement(other);
  if (Width == 0) {
    Width = other.Width;
  }
  if (Cols.empty()) {
    Cols = other.Cols;
  }
  if (!Body) {
    Body = other.Body;
  }
  if (!Header) {
    Header = other.Header;
  }
  if (!Font) {
    Font = other.Font;
  }
  if (!Align) {
    Align = other.Align;
  }
  if (!VAlign) {
    VAlign = other.VAlign;
  }
  if (!Padding) {
    Padding = other.Padding;
  }
  if (!Border) {
    Border = other.Border;
  }
  if (!bgCol) {
    bgCol = other.bgCol;
  }
  if (!altCol) {
    altCol = other.altCol;
  }
  if (!RTL) {
    RTL = other.RTL;
  }
}

namespace {

// Takes a word or its first letter in either case, so "M" and "middle" give the same result.
Result<VAlignment> parseVAlignment(std::string_view s) {
  const std::string v = LowerASCII(s);
  if (v == "t" || v == "top") {
    return VAlignment::AlignTop;
  }
  if (v == "m" || v == "middle") {
    return VAlignment::AlignMiddle;
  }
  if (v == "b" || v == "bottom") {
    return VAlignment::AlignBottom;
  }
  return msg::UnknownVerticalAlignment(s);
}

// An empty string leaves its output untouched, which keeps "not given" apart from a chosen
// alignment.
Error alignments(const std::string& align, const std::string& valign, std::optional<HAlignment>& h,
                 std::optional<VAlignment>& v) {
  if (!align.empty()) {
    Result<HAlignment> a = ParseHorAlignment(align);
    if (!a.ok()) {
      return a.error();
    }
    h = *a;
  }
  if (!valign.empty()) {
    Result<VAlignment> a = parseVAlignment(valign);
    if (!a.ok()) {
      return a.error();
    }
    v = *a;
  }
  return {};
}

// Holds only what cells can share as a look. The spans are not part of it; checkRows copies them
// to each cell.
Result<CheckedCellStyle> checkStyle(const CellRecord& r, const ColorTable* colors,
                                    const FontCatalogue* fonts) {
  CheckedCellStyle out;
  if (r.Font) {
    Result<CheckedFont> f = checkFont(*r.Font, colors, fonts);
    if (!f.ok()) {
      return f.error();
    }
    out.Font = std::move(*f);
  }
  if (Error e = alignments(r.Align, r.VAlign, out.Align, out.VAlign)) {
    return e;
  }
  if (Error e = ParseOptionalColor(r.BgCol, colors, out.BgCol)) {
    return e;
  }
  out.RTL = r.RTL;
  return out;
}

// The rows' texts move into the checked cells, and each row read is let go as soon as it is
// checked, so that a long table is held once, not twice, while it is checked.
Result<std::shared_ptr<const CheckedRows>> checkRows(CellRows& rows, const ColorTable* colors,
                                                     const FontCatalogue* fonts) {
  auto out = std::make_shared<CheckedRows>();
  out->Rows.reserve(rows.size());
  // Cells with the same keys share one record as read, and so one style.
  std::map<const CellRecord*, std::uint32_t> styleOf;
  for (std::vector<Cell>& row : rows) {
    std::vector<CheckedCell>& checked = out->Rows.emplace_back();
    checked.reserve(row.size());
    for (Cell& c : row) {
      CheckedCell& cell = checked.emplace_back();
      cell.Value = std::move(c.Value);
      // Stays true once one cell of these rows holds a '%'.
      out->placeholders = out->placeholders || cell.Value.find('%') != std::string::npos;
      // A cell without a record has only its text and keeps the defaults for spans and style.
      if (!c.Record) {
        continue;
      }
      cell.ColSpan = c.Record->ColSpan;
      cell.RowSpan = c.Record->RowSpan;
      // Looks the record up by its address, so it is checked once however many cells share it. The
      // 0 is a stand-by until the style is stored.
      auto [it, fresh] = styleOf.try_emplace(c.Record.get(), 0);
      if (fresh) {
        Result<CheckedCellStyle> style = checkStyle(*c.Record, colors, fonts);
        if (!style.ok()) {
          return style.error();
        }
        out->Styles.push_back(std::move(*style));
        // Taken after the push, so numbers start at 1 and style n is Styles[n - 1]. Example: cells
        // with records A, B, A get the styles 1, 2, 1.
        it->second = static_cast<std::uint32_t>(out->Styles.size());
      }
      cell.Style = it->second;
    }
    // Swapping with an empty vector frees the row's memory, while clear() would keep its capacity.
    std::vector<Cell>().swap(row);
  }
  // Moving the pointer makes the rows const from here on without copying them.
  return std::shared_ptr<const CheckedRows>(std::move(out));
}

// Empties the rows of t as it goes, so t cannot be checked a second time. When listed is true and
// the table is no reference, it must bring its own font and columns; otherwise either may be
// missing.
Error checkTable(Table& t, bool listed, const ColorTable* colors, const FontCatalogue* fonts,
                 CheckedTable& out) {
  if (t.Name == "$") {
    return msg::InvalidTableReference();
  }
  out.Name = t.Name;
  out.Hide = t.Hide;
  out.RTL = t.RTL;
  Result<CheckedPlacement> at = CheckPlacement(t.Position, t.Anchor, t.Dx, t.Dy, 0);
  if (!at.ok()) {
    return at.error();
  }
  static_cast<CheckedPlacement&>(out) = *at;
  if (t.Width < 0) {
    return msg::TableNegativeWidth(t.Width);
  }
  out.Width = t.Width;
  for (size_t i = 0; i < t.Cols.size(); ++i) {
    // The test is negated so that NaN is refused along with 0 and negative weights. The message
    // counts columns from 1.
    if (!(t.Cols[i] > 0)) {
      return msg::TableColumnWeight(static_cast<int>(i + 1), t.Cols[i]);
    }
  }
  out.Cols = t.Cols;
  if (t.Font) {
    Result<CheckedFont> f = checkFont(*t.Font, colors, fonts);
    if (!f.ok()) {
      return f.error();
    }
    out.Font = std::move(*f);
  } else if (listed && !out.isReference()) {
    return msg::TableWithoutFont();
  }
  if (Error e = alignments(t.Align, t.VAlign, out.Align, out.VAlign)) {
    return e;
  }
  if (t.Padding) {
    Result<CheckedMargin> p = CheckPadding(*t.Padding);
    if (!p.ok()) {
      return p.error();
    }
    out.Padding = *p;
  }
  if (t.Border) {
    Result<CheckedBorder> b = CheckBorder(*t.Border, colors);
    if (!b.ok()) {
      return b.error();
    }
    out.Border = *b;
  }
  if (Error e = ParseOptionalColor(t.BgCol, colors, out.bgCol)) {
    return e;
  }
  if (Error e = ParseOptionalColor(t.AltCol, colors, out.altCol)) {
    return e;
  }
  // The header is built apart and moved into out only when its font, color and rows have all
  // passed.
  if (t.Header) {
    CheckedTableHeader h;
    h.Repeat = t.Header->Repeat;
    if (t.Header->Font) {
      Result<CheckedFont> f = checkFont(*t.Header->Font, colors, fonts);
      if (!f.ok()) {
        return f.error();
      }
      h.Font = std::move(*f);
    }
    if (Error e = ParseOptionalColor(t.Header->BgCol, colors, h.bgCol)) {
      return e;
    }
    Result<std::shared_ptr<const CheckedRows>> rows = checkRows(t.Header->Rows, colors, fonts);
    if (!rows.ok()) {
      return rows.error();
    }
    h.Rows = std::move(*rows);
    out.Header = std::move(h);
  }
  // A table that gives no rows may take them from a named one.
  if (!t.Rows.empty()) {
    Result<std::shared_ptr<const CheckedRows>> rows = checkRows(t.Rows, colors, fonts);
    if (!rows.ok()) {
      return rows.error();
    }
    out.Body = std::move(*rows);
  }
  // Without columns there is no grid to check, so CheckTableCells would let such a table pass.
  if (listed && !out.isReference() && out.Cols.empty()) {
    return msg::TableWithoutColumns();
  }
  // Comes last because it compares the columns and rows already stored in out.
  return CheckTableCells(out);
}

// The spans of a row's cells, for the grid check.
void spansOf(const CheckedRows& rows, size_t i, std::vector<CellSpans>& out) {
  for (const CheckedCell& c : rows.Rows[i]) {
    out.push_back(CellSpans{c.ColSpan, c.RowSpan});
  }
}

} // namespace

// Takes the table by value because checking moves its texts out; a caller that passes a copy keeps
// its own table whole.
Result<CheckedTable> CheckTable(Table t, bool listed, std::string_view place,
                                const ColorTable* colors, const FontCatalogue* fonts) {
  CheckedTable out;
  if (Error e = checkTable(t, listed, colors, fonts, out)) {
    return msg::InTable(place, e);
  }
  return out;
}

// Returns without an error when there are no columns, as in a reference that has yet to be
// completed.
Error CheckTableCells(const CheckedTable& t) {
  if (t.Cols.empty()) {
    return {};
  }
  // The flag marks the header. Each part goes to the grid check with its own row count, and a part
  // that is absent is skipped.
  const std::pair<const CheckedRows*, bool> parts[] = {
      {t.Header ? t.Header->Rows.get() : nullptr, true}, {t.Body.get(), false}};
  for (const auto& part : parts) {
    const CheckedRows* rows = part.first;
    if (rows == nullptr) {
      continue;
    }
    // The callback delivers the spans of one row at a time and uses rows only during this call.
    if (Error e = CheckTableGrid(
            t.Cols.size(), rows->Rows.size(), part.second,
            [rows](size_t i, std::vector<CellSpans>& out) { spansOf(*rows, i, out); })) {
      return e;
    }
  }
  return {};
}

} // namespace pagrino
