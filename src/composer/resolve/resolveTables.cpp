#include "composer/messages.h"
#include "composer/resolve/checked.h"
#include "composer/resolve/resolvedTable.h"

namespace pagrino {
namespace {

// A font with its reference applied, then completed from the font it stands within (the
// table's for the header and the cells, the header's for the header's cells).
Result<CheckedFont> completeFont(const std::optional<CheckedFont>& own, const CheckedFont* outer,
                                 const TableLookups& named) {
  CheckedFont f = own.value_or(CheckedFont{});
  if (f.isReference()) {
    const std::string_view name = std::string_view(f.Name).substr(1);
    const CheckedFont* other = named.fonts(name);
    if (other == nullptr) {
      return msg::UnknownFontName(name);
    }
    f.Name = other->Name;
    f.completeFrom(*other);
  }
  if (outer != nullptr) {
    f.completeFrom(*outer);
  }
  return f;
}

Result<ResolvedFont> loadFont(const CheckedFont& f, const LoadTableFont& load) {
  if (f.Name.empty()) {
    return msg::TableWithoutFont();
  }
  if (Error e = CheckFontSize(f.Size)) {
    return e;
  }
  return load(f);
}

Result<ResolvedTable> resolve(const CheckedTable& own, const TableLookups& named,
                              const LoadTableFont& load, const Rectangle& area, Corner origin,
                              bool continues) {
  const CheckedTable* t = &own;
  CheckedTable completed;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedTable* other = named.tables(name);
    if (other == nullptr) {
      return msg::UnknownNamedTable(name);
    }
    completed = own;
    completed.completeFrom(*other);
    t = &completed;
  }
  if (t->Cols.empty()) {
    return msg::TableWithoutColumns();
  }
  ResolvedTable out;
  out.Area = area;
  out.Continues = continues;
  out.Head = t->Header ? t->Header->Rows : nullptr;
  out.Body = t->Body;

  // Fonts and styles: the body's own, the header's own, then the cells'.
  Result<CheckedFont> tableFont = completeFont(t->Font, nullptr, named);
  if (!tableFont.ok()) {
    return tableFont.error();
  }
  Result<CheckedFont> headFont =
      completeFont(t->Header ? t->Header->Font : std::nullopt, &*tableFont, named);
  if (!headFont.ok()) {
    return headFont.error();
  }
  const bool rtl = t->RTL.value_or(false);
  const HAlignment align = t->Align.value_or(rtl ? HAlignment::AlignRight : HAlignment::AlignLeft);
  const VAlignment valign = t->VAlign.value_or(VAlignment::AlignTop);
  for (const CheckedFont* f : {&*tableFont, &*headFont}) {
    Result<ResolvedFont> font = loadFont(*f, load);
    if (!font.ok()) {
      return font.error();
    }
    out.Styles.push_back(ResolvedCellStyle{std::move(*font), align, valign, rtl, std::nullopt});
  }
  // A cell's style completes the header's or the body's own.
  auto cellStyles = [&](const CheckedRows* rows, const CheckedFont& outer) -> Error {
    if (rows == nullptr) {
      return {};
    }
    for (const CheckedCellStyle& s : rows->Styles) {
      Result<CheckedFont> f = completeFont(s.Font, &outer, named);
      if (!f.ok()) {
        return f.error();
      }
      Result<ResolvedFont> font = loadFont(*f, load);
      if (!font.ok()) {
        return font.error();
      }
      const bool cellRTL = s.RTL.value_or(rtl);
      // A right-to-left cell with no alignment of its own or of its table's ends at the right.
      const HAlignment h = s.Align    ? *s.Align
                           : t->Align ? *t->Align
                           : cellRTL  ? HAlignment::AlignRight
                                      : HAlignment::AlignLeft;
      out.Styles.push_back(
          ResolvedCellStyle{std::move(*font), h, s.VAlign.value_or(valign), cellRTL, s.BgCol});
    }
    return {};
  };
  out.HeadStyles = static_cast<std::uint32_t>(out.Styles.size());
  if (Error e = cellStyles(out.Head.get(), *headFont)) {
    return e;
  }
  out.BodyStyles = static_cast<std::uint32_t>(out.Styles.size());
  if (Error e = cellStyles(out.Body.get(), *tableFont)) {
    return e;
  }

  // The grid, the padding and the colours.
  TableSpec& spec = out.Spec;
  spec.Cols = t->Cols;
  Result<std::optional<ResolvedBorder>> border = ResolveBorder(t->Border, named.borders);
  if (!border.ok()) {
    return border.error();
  }
  // The grid is drawn only with a width: a border of width 0 draws no lines.
  if (*border && (*border)->Width > 0) {
    spec.Border = TableBorder{(*border)->Width, (*border)->Color};
  }
  Result<CheckedMargin::Sides> padding = ResolvePadding(t->Padding, named.paddings);
  if (!padding.ok()) {
    return padding.error();
  }
  spec.Padding = TablePadding{padding->Top, padding->Right, padding->Bottom, padding->Left};
  spec.BgCol = t->bgCol;
  spec.AltCol = t->altCol;
  if (t->Header) {
    spec.HeaderBgCol = t->Header->bgCol;
    spec.Repeat = t->Header->Repeat;
  }

  // The place: the top corner on the origin's side, or an anchor's point; the offsets move it
  // away from the origin's sides.
  const bool fromRight = origin == Corner::LowerRight || origin == Corner::UpperRight;
  const bool fromTop = origin == Corner::UpperLeft || origin == Corner::UpperRight;
  const double dx = fromRight ? -t->Dx : t->Dx;
  const double dy = fromTop ? -t->Dy : t->Dy;
  const double areaWidth = area.Width();
  double width = t->Width;
  if (t->anchored) {
    const int a = static_cast<int>(t->anchor);
    const double fx = (a % 3) / 2.0; // left, centre, right
    // From the table's side of the anchor to the far edge of the area.
    spec.AvailableWidth = a % 3 == 0 ? areaWidth - dx : a % 3 == 2 ? areaWidth + dx : areaWidth;
    if (width == 0) {
      width = spec.AvailableWidth;
    }
    out.Left = area.LL.X + fx * (areaWidth - width) + dx;
    out.VAnchor = a / 3;
    out.Top = area.UR.Y + dy;
    out.Dy = dy;
  } else {
    // pos counts from the origin's sides; dx moves the table further from them.
    const double from = t->x + t->Dx;
    spec.AvailableWidth = areaWidth - from;
    if (width == 0) {
      width = spec.AvailableWidth;
    }
    out.Left = fromRight ? area.UR.X - from - width : area.LL.X + from;
    out.Top = (fromTop ? area.UR.Y - t->y : area.LL.Y + t->y) + dy;
  }
  spec.Width = width;
  spec.FirstPageHeight = out.Top - area.LL.Y;
  spec.PageHeight = area.Height();
  return out;
}

} // namespace

Result<ResolvedTable> ResolveTable(const CheckedTable& own, std::string place,
                                   const TableLookups& named, const LoadTableFont& load,
                                   const Rectangle& area, Corner origin, bool continues) {
  Result<ResolvedTable> r = resolve(own, named, load, area, origin, continues);
  if (!r.ok()) {
    return msg::InTable(place, r.error());
  }
  r->Place = std::move(place);
  return r;
}

} // namespace pagrino
