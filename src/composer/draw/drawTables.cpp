#include "composer/draw/drawTables.h"

#include "composer/layout/draw.h"
#include "composer/layout/placeholders.h"
#include "composer/layout/textLayout.h"
#include "composer/messages.h"

#include <algorithm>
#include <deque>
#include <map>

namespace pagrino {
namespace {

void appendNum(std::string& buf, double v) {
  AppendFixed(buf, v, 2);
  buf += ' ';
}

} // namespace

struct TableRun::Impl {
  ResolvedTable t;
  PrintedNumbers own;
  int continuationBase = 0;
  int measuredCount = 0;
  std::unique_ptr<TableLayout> layout;
  size_t nextRow = 0;
  bool finished = false;
  int drawnPage = 0;  // the page of the last part drawn: 0 the table's own
  size_t ownRows = 0; // the body rows on the table's own page
  std::deque<TableSlice> ready;
  // Per style, what its cells' text is set with; only the text changes from cell to cell.
  std::vector<TextDescriptor> text;
  Error measureFailure;

  // A cell's text with its placeholders as they print on a page.
  Result<std::string> expand(const std::string& value, int page, int count) const {
    if (value.find('%') == std::string::npos) {
      return value;
    }
    return ExpandPlaceholders(value, t.TimestampFormat, t.Now, page, count);
  }

  // The layout's cell for a cell as checked.
  TableCell cell(const CheckedCell& c, bool header) const {
    TableCell out;
    out.Value = c.Value;
    out.ColSpan = c.ColSpan;
    out.RowSpan = c.RowSpan;
    out.Style = t.style(header, c.Style);
    const ResolvedCellStyle& s = t.Styles[out.Style];
    out.VAlign = s.VAlign;
    out.BgCol = s.BgCol;
    return out;
  }

  TableRow row(const std::vector<CheckedCell>& cells, bool header) const {
    TableRow out;
    out.reserve(cells.size());
    for (const CheckedCell& c : cells) {
      out.push_back(cell(c, header));
    }
    return out;
  }

  // The height of a cell's text, for the layout, whose callback cannot fail: the first failure
  // is kept and ends the table after the row.
  double measure(const TableCell& c, double width) {
    if (measureFailure) {
      return 0;
    }
    const int filling = layout ? layout->fillingPage() : 0;
    const int page = filling == 0 ? own.page : continuationBase + filling;
    Result<std::string> value = expand(c.Value, page, measuredCount);
    if (!value.ok()) {
      measureFailure = value.error();
      return 0;
    }
    TextDescriptor& td = text[c.Style];
    td.Text = std::move(*value);
    td.MissingChars = nullptr;
    Result<double> h = ColumnHeight(td, width);
    if (!h.ok()) {
      measureFailure = h.error();
      return 0;
    }
    return *h;
  }

  // A failure named by the table's place; the text layout's name it already.
  Error fail(const Error& e) const {
    if (e.message().starts_with("pagrino: " + t.Place + ": ")) {
      return e;
    }
    return msg::InTable(t.Place, e);
  }

  // Takes the layout's finished parts; a table that may not continue fails with the first part
  // that would go on a further page.
  Error take(Result<std::vector<TableSlice>> slices) {
    if (measureFailure) {
      return fail(measureFailure);
    }
    if (!slices.ok()) {
      return fail(slices.error());
    }
    for (TableSlice& s : *slices) {
      if (s.Page == 0) {
        for (const TableSliceRow& r : s.Rows) {
          ownRows += r.Header ? 0 : 1;
        }
      } else if (!t.Continues) {
        return fail(msg::TableDoesNotFitArea(ownRows, t.Body ? t.Body->Rows.size() : 0));
      }
      ready.push_back(std::move(s));
    }
    return {};
  }

  // Lays rows out until a part is ready or the table ends.
  Error fill() {
    const size_t rows = t.Body ? t.Body->Rows.size() : 0;
    while (ready.empty() && !finished) {
      if (nextRow < rows) {
        if (Error e = take(layout->AddRow(row(t.Body->Rows[nextRow++], false)))) {
          return e;
        }
      } else {
        finished = true;
        if (Error e = take(layout->Finish())) {
          return e;
        }
      }
    }
    return {};
  }

  Error draw(const TableSlice& s, DrawnPage& p, int pageNr, PrintedNumbers printed, FontMap& docFm);
};

namespace {

// What one part's text has set so far: the operators are written only when they change.
struct TextState {
  std::string font; // resource name and size
  std::optional<SimpleColor> color;
  double wordSpacing = 0;
};

void appendColor(std::string& buf, SimpleColor c) {
  appendNum(buf, static_cast<double>(c.R));
  appendNum(buf, static_cast<double>(c.G));
  appendNum(buf, static_cast<double>(c.B));
  buf += "rg ";
}

// The operators that write a cell's lines, each in a text object of its own, into its block:
// from the block's top, one line height apart, each placed across the block by the cell's
// alignment as a text box's column places it.
void writeLines(std::string& buf, const ColumnLines& lines, const Rectangle& block,
                const ResolvedCellStyle& style, TextState& state) {
  const double width = block.Width();
  double y = block.UR.Y - lines.LineHeight + lines.Descent;
  for (size_t i = 0; i < lines.Shows.size(); ++i) {
    const double room = width - lines.Widths[i];
    HAlignment ha = style.HAlign;
    double tw = 0;
    if (ha == HAlignment::AlignJustify) {
      if (lines.Justify[i] && lines.Spaces[i] > 0 && room > 0) {
        tw = room / static_cast<double>(lines.Spaces[i]);
      } else if (style.RTL && !lines.Justify[i]) {
        ha = HAlignment::AlignRight;
      }
    }
    const double x = block.LL.X + (ha == HAlignment::AlignCenter  ? room / 2
                                   : ha == HAlignment::AlignRight ? room
                                                                  : 0);
    if (tw != state.wordSpacing) {
      appendNum(buf, tw);
      buf += "Tw ";
      state.wordSpacing = tw;
    }
    buf += "BT ";
    appendNum(buf, x);
    appendNum(buf, y);
    buf += "Td ";
    buf += lines.Shows[i];
    buf += "ET ";
    y -= lines.LineHeight;
  }
}

} // namespace

Error TableRun::Impl::draw(const TableSlice& s, DrawnPage& p, int pageNr, PrintedNumbers printed,
                           FontMap& docFm) {
  const double top = s.Page == 0 ? t.Top : t.Area.UR.Y;
  // Per style its font's resource name on this page, made when a cell first uses it, and per
  // font the characters it cannot show.
  std::vector<std::string> fontOf(t.Styles.size());
  std::map<std::string, std::vector<char32_t>> missing;
  std::vector<std::vector<char32_t>*> missingOf(t.Styles.size(), nullptr);
  TextState state;
  p.Buf += "q ";
  Error e = DrawTableSlice(
      p.Buf, t.Spec, s, t.Left, top,
      [&](const TableCell& c, const Rectangle& area, const Rectangle& block) -> Error {
        const ResolvedCellStyle& style = t.Styles[c.Style];
        Result<std::string> value = expand(c.Value, printed.page, printed.count);
        if (!value.ok()) {
          return value.error();
        }
        TextDescriptor& td = text[c.Style];
        td.Text = std::move(*value);
        std::vector<char32_t>*& chars = missingOf[c.Style];
        if (chars == nullptr) {
          chars = &missing[style.Font.Name];
        }
        td.MissingChars = chars;
        Result<ColumnLines> lines = SetColumnLines(td, area.Width());
        td.MissingChars = nullptr;
        if (!lines.ok()) {
          return lines.error();
        }
        if (lines->Shows.empty()) {
          return {};
        }
        std::string& key = fontOf[c.Style];
        if (key.empty()) {
          key = "/" + IdForFontName(style.Font.Name, style.Font.Lang, p.Fm, docFm) + " ";
          AppendFixed(key, style.Font.Size, 2);
          key += " Tf ";
        }
        if (key != state.font) {
          p.Buf += key;
          state.font = key;
        }
        if (state.color != style.Font.Color) {
          appendColor(p.Buf, style.Font.Color);
          state.color = style.Font.Color;
        }
        writeLines(p.Buf, *lines, block, style, state);
        return {};
      });
  p.Buf += "Q ";
  if (e) {
    return fail(e);
  }
  for (auto& [font, chars] : missing) {
    if (!chars.empty()) {
      p.Warnings.push_back(msg::CannotShow(pageNr, font, chars));
    }
  }
  return {};
}

TableRun::TableRun(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TableRun::~TableRun() = default;

Result<std::unique_ptr<TableRun>> TableRun::Start(ResolvedTable t, PrintedNumbers own,
                                                  int continuationBase, int measuredCount,
                                                  FontMap& docFm) {
  auto impl = std::make_unique<Impl>();
  impl->t = std::move(t);
  impl->own = own;
  impl->continuationBase = continuationBase;
  impl->measuredCount = measuredCount;
  Impl& r = *impl;
  for (const ResolvedCellStyle& s : r.t.Styles) {
    const ResolvedFont& f = s.Font;
    if (f.User) {
      if (Error e = OpenUserFont(f.Name, f.Lang, f.User, docFm)) {
        return r.fail(e);
      }
    }
    TextDescriptor td;
    td.Place = r.t.Place;
    td.FontName = f.Name;
    td.FontSize = f.Size;
    td.Lang = f.Lang;
    td.RTL = s.RTL;
    td.HAlign = s.HAlign;
    if (f.User) {
      td.UserFont = docFm[f.Name].User.get();
    }
    r.text.push_back(std::move(td));
  }

  auto start = [&r](double firstPageHeight) -> Error {
    TableSpec spec = r.t.Spec;
    spec.FirstPageHeight = firstPageHeight;
    if (r.t.Head) {
      for (const std::vector<CheckedCell>& cells : r.t.Head->Rows) {
        spec.Header.push_back(r.row(cells, true));
      }
    }
    r.layout.reset();
    r.nextRow = 0;
    r.finished = false;
    r.ready.clear();
    r.ownRows = 0;
    Result<TableLayout> layout = TableLayout::Start(
        std::move(spec), [&r](const TableCell& c, double width) { return r.measure(c, width); });
    if (r.measureFailure) {
      return r.fail(r.measureFailure);
    }
    if (!layout.ok()) {
      return r.fail(layout.error());
    }
    r.layout = std::make_unique<TableLayout>(std::move(*layout));
    return {};
  };

  // A table anchored in the middle or at the bottom of its area stands there by its height
  // when it fits the area whole; one that does not starts at the area's top.
  const double area = r.t.Area.LL.Y;
  if (r.t.VAnchor != 0) {
    if (Error e = start(r.t.Top - area)) {
      return e;
    }
    int parts = 0;
    bool ownPage = true;
    double height = 0;
    while (true) {
      if (Error e = r.fill()) {
        return e;
      }
      if (r.ready.empty()) {
        break;
      }
      ++parts;
      ownPage = ownPage && r.ready.front().Page == 0;
      height = r.ready.front().Height;
      r.ready.pop_front();
    }
    if (parts == 1 && ownPage) {
      const double free = r.t.Area.Height() - height;
      r.t.Top = area + height + (r.t.VAnchor == 1 ? free / 2 : 0) + r.t.Dy;
    }
  }
  if (Error e = start(r.t.Top - area)) {
    return e;
  }
  return std::unique_ptr<TableRun>(new TableRun(std::move(impl)));
}

Error TableRun::drawOwnPage(DrawnPage& p, int pageNr, FontMap& docFm) {
  Impl& r = *impl_;
  if (Error e = r.fill()) {
    return e;
  }
  if (r.ready.empty() || r.ready.front().Page != 0) {
    return {};
  }
  Error e = r.draw(r.ready.front(), p, pageNr, r.own, docFm);
  r.ready.pop_front();
  if (!e && !r.t.Continues) {
    // A table that may not go on must end here: the rest of it fails.
    e = r.fill();
  }
  return e;
}

Result<bool> TableRun::continues() {
  Impl& r = *impl_;
  if (Error e = r.fill()) {
    return e;
  }
  return !r.ready.empty();
}

Error TableRun::drawNext(DrawnPage& p, int pageNr, PrintedNumbers printed, FontMap& docFm) {
  Impl& r = *impl_;
  if (Error e = r.fill()) {
    return e;
  }
  ++r.drawnPage;
  if (r.ready.empty() || r.ready.front().Page != r.drawnPage) {
    return r.fail(
        Error::msg("pagrino: table: no part for continuation page " + std::to_string(r.drawnPage)));
  }
  Error e = r.draw(r.ready.front(), p, pageNr, printed, docFm);
  r.ready.pop_front();
  return e;
}

Result<int> TableRun::countPages() {
  Impl& r = *impl_;
  int last = 0;
  while (true) {
    if (Error e = r.fill()) {
      return e;
    }
    if (r.ready.empty()) {
      return last;
    }
    last = std::max(last, r.ready.front().Page);
    r.ready.pop_front();
  }
}

Error DrawTables(std::vector<ResolvedTable>& tables, int pageNr, PrintedNumbers printed,
                 DrawnPage& p, FontMap& docFm, TableContinuations* continuing) {
  int base = printed.page;
  for (size_t i = 0; i < tables.size(); ++i) {
    ResolvedTable& t = tables[i];
    if (continuing == nullptr) {
      t.Continues = false;
    }
    // A warning of reading a font (the built-in font drawn from the program's own copy) comes
    // with the first table or text box drawn with it.
    for (ResolvedCellStyle& s : t.Styles) {
      if (!s.Font.warning.empty()) {
        p.Notes.push_back(std::move(s.Font.warning));
        s.Font.warning.clear();
      }
    }
    const int measured = continuing != nullptr ? continuing->measuredCount : printed.count;
    Result<std::unique_ptr<TableRun>> run =
        TableRun::Start(std::move(t), printed, base, measured, docFm);
    if (!run.ok()) {
      return run.error();
    }
    if (Error e = (*run)->drawOwnPage(p, pageNr, docFm)) {
      return e;
    }
    if (continuing != nullptr) {
      base += i < continuing->counts.size() ? continuing->counts[i] : 0;
      continuing->runs.push_back(std::move(*run));
    }
  }
  return {};
}

} // namespace pagrino
