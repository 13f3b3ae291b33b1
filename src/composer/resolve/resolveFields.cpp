#include "composer/resolve/resolvedFields.h"

#include "base/utf8.h"
#include "composer/layout/textLayout.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <cmath>

namespace pagrino {
namespace {

// The font of a field that names none, and its size when it gives none.
constexpr const char* kFieldFont = "Helvetica";
constexpr int kFieldFontSize = 12;
// A text, combo or list box's width when it gives none.
constexpr double kFieldWidth = 150;
// Between the border and the text, as the appearances draw it.
constexpr double kTextInset = 2;
// Between a field and its label, when the label gives no gap.
constexpr double kLabelGap = 4;
// Inside a field group's border, when it gives no padding.
constexpr double kGroupPadding = 6;
// A group of no size is measured by placing its fields in a box larger than any page.
constexpr double kProbeSide = 4 * MaxPageSide;

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

bool fromRight(Corner c) { return c == Corner::LowerRight || c == Corner::UpperRight; }
bool fromTop(Corner c) { return c == Corner::UpperLeft || c == Corner::UpperRight; }

Rectangle unite(const Rectangle& a, const Rectangle& b) {
  return Rect(std::min(a.LL.X, b.LL.X), std::min(a.LL.Y, b.LL.Y), std::max(a.UR.X, b.UR.X),
              std::max(a.UR.Y, b.UR.Y));
}

// A text's width in a font, each line on its own: the widest. An installed font is measured
// by its glyphs' advances, unshaped, which is near enough to lay labels out by.
double textWidth(const ResolvedFont& f, const std::vector<std::string>& lines) {
  double widest = 0;
  for (const std::string& line : lines) {
    double w = 0;
    if (!f.User) {
      w = GlyphSpaceWidth(DecodeUTF8ToByte(line), f.Name) * f.Size / 1000.0;
    } else {
      const PreparedFont& p = *f.User;
      double units = 0;
      for (char32_t c : ToUTF32(line)) {
        auto it = std::lower_bound(p.charMap.begin(), p.charMap.end(), c,
                                   [](const auto& e, char32_t v) { return e.first < v; });
        const uint16_t glyph = it != p.charMap.end() && it->first == c ? it->second : 0;
        units += glyph < p.advanceWidths.size() ? p.advanceWidths[glyph] : 0;
      }
      w = units / p.unitsPerEm * f.Size;
    }
    widest = std::max(widest, w);
  }
  return widest;
}

double lineHeight(const ResolvedFont& f) {
  if (!f.User) {
    return LineHeight(f.Name, f.Size);
  }
  return (f.User->ascender - f.User->descender) / static_cast<double>(f.User->unitsPerEm) * f.Size;
}

// The widest date of a layout in a standard font: every digit field of its width, month
// names at their widest.
double widestDate(std::string_view layout, const std::string& font, int size) {
  double units = 0;
  auto widestOf = [&](size_t chars) {
    int widest = 0;
    for (const char* m : kMonthNames) {
      widest = std::max(widest, GlyphSpaceWidth(std::string_view(m).substr(0, chars), font));
    }
    return widest;
  };
  for (size_t i = 0; i < layout.size(); ++i) {
    if (layout[i] != '%' || i + 1 == layout.size()) {
      units += CharWidth(font, static_cast<unsigned char>(layout[i]));
      continue;
    }
    switch (layout[++i]) {
    case 'Y':
      units += 4 * CharWidth(font, '0');
      break;
    case 'b':
      units += widestOf(3);
      break;
    case 'B':
      units += widestOf(std::string_view::npos);
      break;
    case '%':
      units += CharWidth(font, '%');
      break;
    default:
      units += 2 * CharWidth(font, '0');
      break;
    }
  }
  return units * size / 1000;
}

// A named font applied to a font that refers to it.
Result<CheckedFont> applyNamedFont(CheckedFont f, const FieldScope& scope) {
  if (f.isReference()) {
    const std::string_view name = std::string_view(f.Name).substr(1);
    const CheckedFont* named = scope.fonts(name);
    if (named == nullptr) {
      return msg::UnknownFontName(name);
    }
    f.Name = named->Name;
    f.completeFrom(*named);
  }
  return f;
}

// A font that may be left out: Helvetica 12 black where nothing on the way gives more.
Result<CheckedFont> completeFont(const std::optional<CheckedFont>& own, const FieldScope& scope) {
  Result<CheckedFont> f = applyNamedFont(own.value_or(CheckedFont{}), scope);
  if (f.ok()) {
    if (f->Name.empty()) {
      f->Name = kFieldFont;
    }
    if (f->Size == 0) {
      f->Size = kFieldFontSize;
    }
  }
  return f;
}

const CheckedField* namedField(const FieldScope& scope, FieldKind kind, std::string_view name) {
  for (const NamedTable<CheckedFieldGroup>* level : scope.groups) {
    for (const auto& [groupName, g] : *level) {
      for (const CheckedField& f : g.fields) {
        if (f.Kind == kind && f.Name == name) {
          return &f;
        }
      }
    }
  }
  return nullptr;
}

const CheckedFieldGroup* namedGroup(const FieldScope& scope, std::string_view name) {
  for (const NamedTable<CheckedFieldGroup>* level : scope.groups) {
    if (auto it = level->find(name); it != level->end()) {
      return &it->second;
    }
  }
  return nullptr;
}

// A rectangle of the given size placed as a simple box is, in box less the margin.
Result<Rectangle> placeRect(const CheckedPlacement& at, double w, double h,
                            const std::optional<CheckedMargin>& margin, const FieldScope& scope,
                            const Rectangle& box) {
  CheckedBox b;
  static_cast<CheckedPlacement&>(b) = at;
  b.Width = w;
  b.Height = h;
  b.Margin = margin;
  const ShapeLookups lookups{[](std::string_view) -> const CheckedBox* { return nullptr; },
                             scope.borders, scope.margins};
  Result<ResolvedBox> r = ResolveBox(b, lookups, box, scope.origin);
  if (!r.ok()) {
    return r.error();
  }
  return r->rect;
}

// A text of the page at a point: x and y in page coordinates, moved back inside the visible
// page as every text box is.
ResolvedTextBox pageText(std::string place, std::string text, ResolvedFont font,
                         const FieldScope& scope, double x, double y, double width, HAlignment h,
                         VAlignment v) {
  ResolvedTextBox tb;
  tb.Place = std::move(place);
  tb.Text = std::move(text);
  tb.Font = std::move(font);
  tb.area = scope.crop;
  // A negative position would stand for the middle of the area.
  tb.position = Point{std::max(0.0, x - scope.crop.LL.X), std::max(0.0, y - scope.crop.LL.Y)};
  tb.Width = width;
  tb.HAlign = h;
  tb.VAlign = v;
  return tb;
}

// A field as placed: its widget record, its rectangle (a radio group's buttons and captions)
// with its label, and its label and captions as texts of the page.
struct Placed {
  FormField field;
  Rectangle rect;
  Rectangle extent;
  std::vector<ResolvedTextBox> texts;
};

// The label beside r, in the label's font completed from the field's.
Error placeLabel(const CheckedLabel& l, const CheckedFont& fieldFont, const FieldScope& scope,
                 const std::string& place, Placed& p) {
  Result<CheckedFont> checked = applyNamedFont(l.Font.value_or(CheckedFont{}), scope);
  if (!checked.ok()) {
    return checked.error();
  }
  checked->completeFrom(fieldFont);
  Result<ResolvedFont> font = scope.font(*checked);
  if (!font.ok()) {
    return font.error();
  }
  Result<std::string> text = scope.expand(l.Value);
  if (!text.ok()) {
    return text.error();
  }
  const std::vector<std::string> lines = SplitMultilineStr(*text);
  if (lines.empty()) {
    return {};
  }
  const Rectangle& r = p.rect;
  const double gap = l.gap.value_or(kLabelGap);
  const double high = static_cast<double>(lines.size()) * lineHeight(*font);
  const double wide = l.Width > 0 ? l.Width : textWidth(*font, lines);
  const double middle = (r.LL.Y + r.UR.Y) / 2;
  double x = 0, y = middle, column = l.Width;
  HAlignment h = l.align;
  VAlignment v = VAlignment::AlignMiddle;
  Rectangle box;
  switch (l.pos) {
  case LabelPos::Left:
    x = l.Width > 0 ? r.LL.X - gap - l.Width : r.LL.X - gap;
    h = l.Width > 0 ? l.align : HAlignment::AlignRight;
    box = Rect(r.LL.X - gap - wide, middle - high / 2, r.LL.X - gap, middle + high / 2);
    break;
  case LabelPos::Right:
    x = r.UR.X + gap;
    h = l.Width > 0 ? l.align : HAlignment::AlignLeft;
    box = Rect(x, middle - high / 2, x + wide, middle + high / 2);
    break;
  case LabelPos::Top:
  case LabelPos::Bottom: {
    // Without a width the label keeps its own, aligned to the field's left edge, middle or
    // right edge.
    x = r.LL.X;
    double left = r.LL.X;
    if (l.Width == 0 && h == HAlignment::AlignCenter) {
      x = (r.LL.X + r.UR.X) / 2;
      left = x - wide / 2;
    } else if (l.Width == 0 && h == HAlignment::AlignRight) {
      x = r.UR.X;
      left = x - wide;
    }
    const bool top = l.pos == LabelPos::Top;
    y = top ? r.UR.Y + gap : r.LL.Y - gap;
    v = top ? VAlignment::AlignBottom : VAlignment::AlignTop;
    box = top ? Rect(left, y, left + wide, y + high) : Rect(left, y - high, left + wide, y);
    break;
  }
  }
  p.extent = unite(p.extent, box);
  p.texts.push_back(
      pageText(place + ", label", std::move(*text), std::move(*font), scope, x, y, column, h, v));
  return {};
}

// A radio group's buttons, each with its caption after it, in a row or a column.
Error placeRadioGroup(const CheckedField& f, double side, double sideH, const ResolvedFont& font,
                      const FieldScope& scope, const Rectangle& box, const std::string& place,
                      Placed& p) {
  const bool vertical = f.vertical.value_or(false);
  const double captionGap = font.Size / 3.0;
  const double spacing = vertical ? font.Size / 2.0 : font.Size;
  const double row = std::max(sideH, lineHeight(font));
  std::vector<double> widths;
  double across = 0;
  for (const std::string& b : f.Buttons) {
    widths.push_back(textWidth(font, {b}));
    across = vertical ? std::max(across, side + captionGap + widths.back())
                      : across + side + captionGap + widths.back();
  }
  const auto n = static_cast<double>(f.Buttons.size());
  const double w = vertical ? across : across + spacing * (n - 1);
  const double h = vertical ? n * row + spacing * (n - 1) : row;
  Result<Rectangle> r = placeRect(f, w, h, f.Margin, scope, box);
  if (!r.ok()) {
    return r.error();
  }
  p.rect = *r;
  double x = r->LL.X;
  double middle = r->UR.Y - row / 2;
  for (size_t i = 0; i < f.Buttons.size(); ++i) {
    p.field.Buttons.push_back(
        RadioButton{f.Buttons[i], Rect(x, middle - sideH / 2, x + side, middle + sideH / 2)});
    p.texts.push_back(pageText(place + ", button " + std::to_string(i + 1), f.Buttons[i], font,
                               scope, x + side + captionGap, middle, 0, HAlignment::AlignLeft,
                               VAlignment::AlignMiddle));
    if (vertical) {
      middle -= row + spacing;
    } else {
      x += side + captionGap + widths[i] + spacing;
    }
  }
  return {};
}

Result<Placed> placeField(const CheckedField& own, const FieldScope& scope, const Rectangle& box,
                          const std::string& place) {
  const CheckedField* f = &own;
  CheckedField completed;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedField* named = namedField(scope, own.Kind, name);
    if (named == nullptr) {
      return msg::UnknownNamedField(FieldKindKey(own.Kind), name);
    }
    completed = own;
    completed.completeFrom(*named);
    if (Error e = CheckCompleteField(completed, scope.dateFormat)) {
      return e;
    }
    f = &completed;
  }
  Result<CheckedFont> font = completeFont(f->Font, scope);
  if (!font.ok()) {
    return font.error();
  }
  if (!IsCoreFont(font->Name)) {
    return msg::FieldNotStandardFont(font->Name);
  }
  Placed p;
  FormField& out = p.field;
  out.Kind = f->Kind;
  out.ID = f->ID;
  out.Value = f->Value;
  out.Values = f->Values;
  out.Checked = f->Checked.value_or(false);
  out.Options = f->Options;
  out.Locked = f->Locked.value_or(false);
  out.Required = f->Required.value_or(false);
  out.Multiline = f->Multiline.value_or(false);
  out.MaxLen = f->MaxLen;
  out.Editable = f->Editable.value_or(false);
  out.Multi = f->Multi.value_or(false);
  out.Align = f->align.value_or(HAlignment::AlignLeft);
  out.FontName = font->Name;
  out.FontSize = font->Size;
  out.FontCol = font->col.value_or(Black);
  out.Tooltip = f->Tooltip;
  out.DateFormat = scope.dateFormat;
  out.BgCol = f->bgCol;
  // A field without a border of its own has a thin black one, so that it shows on paper.
  if (f->Border) {
    Result<std::optional<ResolvedBorder>> b = ResolveBorder(f->Border, scope.borders);
    if (!b.ok()) {
      return b.error();
    }
    out.BorderWidth = *b ? (*b)->Width : 0;
    out.BorderCol = *b ? std::optional<SimpleColor>((*b)->Color) : std::nullopt;
  }

  const double lh = LineHeight(out.FontName, out.FontSize);
  const double inset = (out.BorderCol ? out.BorderWidth : 0) + kTextInset;
  double w = f->Width, h = f->Height;
  switch (f->Kind) {
  case FieldKind::Text:
  case FieldKind::ComboBox:
    w = w > 0 ? w : kFieldWidth;
    h = h > 0 ? h : std::ceil((out.Multiline ? 3 : 1) * lh + 2 * inset);
    break;
  case FieldKind::Date:
    w = w > 0 ? w : std::ceil(widestDate(scope.dateFormat, out.FontName, out.FontSize) + 2 * inset);
    h = h > 0 ? h : std::ceil(lh + 2 * inset);
    break;
  case FieldKind::ListBox: {
    const double rows = static_cast<double>(std::max<size_t>(1, out.Options.size()));
    w = w > 0 ? w : kFieldWidth;
    h = h > 0 ? h : std::ceil(rows * lh + 2 * (inset - kTextInset));
    break;
  }
  case FieldKind::CheckBox:
  case FieldKind::RadioGroup:
    // A square: the side given, else the font's size.
    if (w == 0 && h == 0) {
      w = h = out.FontSize;
    } else if (w == 0 || h == 0) {
      w = h = std::max(w, h);
    }
    break;
  }
  if (f->Kind == FieldKind::RadioGroup) {
    const ResolvedFont captions{out.FontName, out.FontSize, out.FontCol, {}, nullptr, {}};
    if (Error e = placeRadioGroup(*f, w, h, captions, scope, box, place, p)) {
      return e;
    }
  } else {
    Result<Rectangle> r = placeRect(*f, w, h, f->Margin, scope, box);
    if (!r.ok()) {
      return r.error();
    }
    p.rect = *r;
    out.Rect = *r;
  }
  p.extent = p.rect;
  for (const ResolvedTextBox& caption : p.texts) {
    // The captions stand right of their buttons, each its own width.
    const double width = textWidth(caption.Font, {caption.Text});
    const double x = caption.area.LL.X + caption.position.X;
    const double y = caption.area.LL.Y + caption.position.Y;
    p.extent = unite(p.extent, Rect(x, y - lh / 2, x + width, y + lh / 2));
  }
  if (f->Label) {
    if (Error e = placeLabel(*f->Label, *font, scope, place, p)) {
      return e;
    }
  }
  return p;
}

// Pages are read from the top down, and each line from the left: the form's order, and the
// order in which viewers move between its fields.
bool readsBefore(const Rectangle& a, const Rectangle& b) {
  if (a.UR.Y != b.UR.Y) {
    return a.UR.Y > b.UR.Y;
  }
  return a.LL.X < b.LL.X;
}

// The fields of one list (a content's or a group's) placed in box and put in reading order.
Result<std::vector<Placed>> placeFields(const std::vector<CheckedField>& fields,
                                        const FieldScope& scope, const Rectangle& box,
                                        const std::string& where) {
  std::vector<Placed> out;
  size_t nr[6] = {};
  for (const CheckedField& f : fields) {
    const size_t n = ++nr[static_cast<int>(f.Kind)];
    if (f.Hide) {
      continue;
    }
    const std::string place = msg::FieldPlace(where, FieldKindKey(f.Kind), n, f.ID);
    Result<Placed> p = placeField(f, scope, box, place);
    if (!p.ok()) {
      return msg::InField(place, p.error());
    }
    out.push_back(std::move(*p));
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const Placed& a, const Placed& b) { return readsBefore(a.rect, b.rect); });
  return out;
}

struct PlacedGroup {
  Rectangle rect;
  ResolvedFieldFrame frame;
  std::optional<ResolvedTextBox> title;
  std::vector<Placed> fields;
};

// The group's own failures are named here; its fields name themselves.
Result<PlacedGroup> placeGroup(const CheckedFieldGroup& own, const FieldScope& scope,
                               const std::string& where) {
  auto fail = [&](const Error& e) { return msg::InField(where, e); };
  const CheckedFieldGroup* g = &own;
  CheckedFieldGroup completed;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedFieldGroup* named = namedGroup(scope, name);
    if (named == nullptr) {
      return fail(msg::UnknownNamedField("fieldgroup", name));
    }
    completed = own;
    completed.completeFrom(*named);
    g = &completed;
  }
  PlacedGroup out;
  // A frame without a border of its own has a thin black one; without a padding, a narrow one.
  double b = 1;
  out.frame.border = ResolvedBorder{b, Black, LineJoinStyle::Miter};
  if (g->Border) {
    Result<std::optional<ResolvedBorder>> border = ResolveBorder(g->Border, scope.borders);
    if (!border.ok()) {
      return fail(border.error());
    }
    out.frame.border = *border;
    b = *border ? (*border)->Width : 0;
  }
  CheckedMargin::Sides pad{kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding};
  if (g->Padding) {
    Result<CheckedMargin::Sides> p = ResolvePadding(g->Padding, scope.paddings);
    if (!p.ok()) {
      return fail(p.error());
    }
    pad = *p;
  }
  out.frame.bgCol = g->bgCol;
  Result<CheckedFont> checked = completeFont(g->Font, scope);
  if (!checked.ok()) {
    return fail(checked.error());
  }
  Result<ResolvedFont> font = scope.font(*checked);
  if (!font.ok()) {
    return fail(font.error());
  }
  Result<std::string> title = scope.expand(g->Title);
  if (!title.ok()) {
    return fail(title.error());
  }
  const double titleHeight =
      static_cast<double>(SplitMultilineStr(*title).size()) * lineHeight(*font);
  const double left = b + pad.Left, right = b + pad.Right;
  const double top = b + pad.Top + titleHeight, bottom = b + pad.Bottom;

  double w = g->Width, h = g->Height;
  if (w == 0 || h == 0) {
    // What the fields placed by their position take, from the origin corner.
    const Rectangle probe = Rect(0, 0, kProbeSide, kProbeSide);
    double across = 0, down = 0;
    size_t nr[6] = {};
    for (const CheckedField& f : g->fields) {
      const size_t n = ++nr[static_cast<int>(f.Kind)];
      if (f.Hide || f.anchored) {
        continue;
      }
      const std::string place = msg::FieldPlace(where, FieldKindKey(f.Kind), n, f.ID);
      Result<Placed> p = placeField(f, scope, probe, place);
      if (!p.ok()) {
        return msg::InField(place, p.error());
      }
      const Rectangle& e = p->extent;
      across = std::max(across, fromRight(scope.origin) ? kProbeSide - e.LL.X : e.UR.X);
      down = std::max(down, fromTop(scope.origin) ? kProbeSide - e.LL.Y : e.UR.Y);
    }
    w = w > 0 ? w : across + left + right;
    h = h > 0 ? h : down + top + bottom;
  }
  Result<Rectangle> rect = placeRect(*g, w, h, g->Margin, scope, scope.box);
  if (!rect.ok()) {
    return fail(rect.error());
  }
  out.rect = *rect;
  out.frame.rect = *rect;
  if (!title->empty()) {
    ResolvedTextBox tb;
    tb.Place = where + ", title";
    tb.Text = std::move(*title);
    tb.Font = std::move(*font);
    tb.area = Rect(rect->LL.X + b + pad.Left, rect->LL.Y + b + pad.Bottom,
                   rect->UR.X - b - pad.Right, rect->UR.Y - b - pad.Top);
    tb.anchored = true;
    tb.anchor = Anchor::TopLeft;
    out.title = std::move(tb);
  }
  const Rectangle inner =
      Rect(rect->LL.X + left, rect->LL.Y + bottom, rect->UR.X - right, rect->UR.Y - top);
  Result<std::vector<Placed>> fields = placeFields(g->fields, scope, inner, where);
  if (!fields.ok()) {
    return fields.error();
  }
  out.fields = std::move(*fields);
  return out;
}

void emit(std::vector<Placed>& fields, ResolvedForm& out) {
  for (Placed& p : fields) {
    out.fields.push_back(std::move(p.field));
    for (ResolvedTextBox& tb : p.texts) {
      out.labels.push_back(std::move(tb));
    }
  }
}

} // namespace

Error ResolveFields(const std::vector<CheckedFieldGroup>& groups,
                    const std::vector<CheckedField>& fields, const FieldScope& scope,
                    ResolvedForm& out) {
  std::vector<PlacedGroup> placedGroups;
  for (size_t i = 0; i < groups.size(); ++i) {
    if (groups[i].Hide) {
      continue;
    }
    const std::string where = msg::FieldPlace(scope.place, "fieldgroup", i + 1, "");
    Result<PlacedGroup> g = placeGroup(groups[i], scope, where);
    if (!g.ok()) {
      return g.error();
    }
    placedGroups.push_back(std::move(*g));
  }
  Result<std::vector<Placed>> own = placeFields(fields, scope, scope.box, scope.place);
  if (!own.ok()) {
    return own.error();
  }
  // A group's fields stay together, in the group's place among the content's own fields.
  std::stable_sort(
      placedGroups.begin(), placedGroups.end(),
      [](const PlacedGroup& a, const PlacedGroup& b) { return readsBefore(a.rect, b.rect); });
  size_t next = 0;
  for (PlacedGroup& g : placedGroups) {
    std::vector<Placed> before;
    while (next < own->size() && readsBefore((*own)[next].rect, g.rect)) {
      before.push_back(std::move((*own)[next++]));
    }
    emit(before, out);
    out.frames.push_back(g.frame);
    if (g.title) {
      out.labels.push_back(std::move(*g.title));
    }
    emit(g.fields, out);
  }
  std::vector<Placed> rest(std::make_move_iterator(own->begin() + static_cast<long>(next)),
                           std::make_move_iterator(own->end()));
  emit(rest, out);
  return {};
}

} // namespace pagrino
