#include "composer/resolve/resolvedPage.h"

#include "composer/layout/placeholders.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace pagrino {
namespace {

template <class T> const T* find(const NamedTable<T>& table, std::string_view name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

// One kind of named resource as a content sees it: its own entries, then its page's, then the
// document's. The content's and the page's entries are completed from the levels above, the
// page's from the document's, a content's from its page's or else the document's.
template <class T> class Scope {
public:
  template <class Complete>
  Scope(const NamedTable<T>& content, const NamedTable<T>& page, const NamedTable<T>& doc,
        Complete complete)
      : doc_(doc) {
    for (const auto& [name, own] : page) {
      T& entry = page_.insert_or_assign(name, own).first->second;
      if (const T* outer = find(doc, name)) {
        complete(entry, *outer);
      }
    }
    for (const auto& [name, own] : content) {
      T& entry = content_.insert_or_assign(name, own).first->second;
      if (const T* outer = find(page_, name)) {
        complete(entry, *outer);
      } else if (const T* docOuter = find(doc, name)) {
        complete(entry, *docOuter);
      }
    }
  }

  const T* named(std::string_view name) const {
    if (const T* v = find(content_, name)) {
      return v;
    }
    if (const T* v = find(page_, name)) {
      return v;
    }
    return find(doc_, name);
  }

private:
  NamedTable<T> content_;
  NamedTable<T> page_;
  const NamedTable<T>& doc_;
};

struct PageScope {
  Scope<CheckedFont> fonts;
  Scope<CheckedMargin> margins;
  Scope<CheckedBorder> borders;
  Scope<CheckedMargin> paddings;
  Scope<CheckedTextBox> texts;
  Scope<CheckedImage> images;
  Scope<CheckedBox> boxes;
  Scope<CheckedTable> tables;

  template <class T> static NamedLookup<T> lookup(const Scope<T>& s) {
    return [&s](std::string_view name) { return s.named(name); };
  }
};

// Reads an installed font; null for a name that is no installed font.
using LoadFont = std::function<Result<FontCatalogue::Loaded>(const std::string&)>;

// A text box's font with its reference applied.
Result<CheckedFont> namedFont(const CheckedTextBox& tb, const PageScope& scope) {
  if (!tb.Font) {
    return msg::TextBoxWithoutFont();
  }
  CheckedFont f = *tb.Font;
  if (f.isReference()) {
    const std::string_view name = std::string_view(f.Name).substr(1);
    const CheckedFont* named = scope.fonts.named(name);
    if (named == nullptr) {
      return msg::UnknownFontName(name);
    }
    f.Name = named->Name;
    f.completeFrom(*named);
  }
  return f;
}

// The font to draw with: a standard font, or an installed one read for the composition. A
// font without colour is black.
Result<ResolvedFont> resolveFont(const CheckedFont& f, const FontCatalogue* fonts,
                                 const LoadFont& load) {
  if (f.Name.empty()) {
    return msg::TextBoxWithoutFont();
  }
  ResolvedFont out{f.Name, f.Size, f.col.value_or(Black), f.Lang, nullptr, {}};
  if (!IsCoreFont(f.Name)) {
    if (Error e = CheckFontName(f.Name, fonts)) {
      return e;
    }
    Result<FontCatalogue::Loaded> prepared = load(f.Name);
    if (!prepared.ok()) {
      return prepared.error();
    }
    if (!prepared->font) {
      return msg::UnsupportedFont(f.Name);
    }
    out.User = std::move(prepared->font);
    out.warning = std::move(prepared->warning);
  }
  return out;
}

// The box's own margin on each side, its reference applied.
Result<CheckedMargin::Sides> resolveMargin(const CheckedTextBox& tb, const PageScope& scope) {
  if (!tb.Margin) {
    return CheckedMargin::Sides{};
  }
  CheckedMargin m = *tb.Margin;
  if (m.isReference()) {
    const std::string_view name = std::string_view(m.Name).substr(1);
    const CheckedMargin* named = scope.margins.named(name);
    if (named == nullptr) {
      return msg::UnknownNamedMargin(name);
    }
    m.mergeIn(*named);
  }
  return m.sides();
}

Result<ResolvedTextBox> resolveTextBox(const CheckedTextBox& own, size_t boxNr,
                                       const PageScope& scope, const CheckedDescription& doc,
                                       const ResolvedPage& page,
                                       const std::optional<SimpleColor>& contentBg,
                                       const platform::LocalTime& now, const FontCatalogue* fonts,
                                       const LoadFont& load) {
  const CheckedTextBox* tb = &own;
  CheckedTextBox completed;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedTextBox* named = scope.texts.named(name);
    if (named == nullptr) {
      return msg::UnknownNamedText(name);
    }
    completed = own;
    completed.completeFrom(*named);
    tb = &completed;
  }
  ResolvedTextBox out;
  Result<CheckedFont> named = namedFont(*tb, scope);
  if (!named.ok()) {
    return named.error();
  }
  out.Place = msg::TextBoxPlace(page.number, boxNr, own.Name);
  Result<std::string> text = ExpandPlaceholders(tb->Value, doc.timestampFormat, now,
                                                page.printedNumber, page.printedCount);
  if (!text.ok()) {
    return msg::InTextBox(out.Place, text.error());
  }
  out.Text = std::move(*text);
  Result<ResolvedFont> font = resolveFont(*named, fonts, load);
  if (!font.ok()) {
    return font.error();
  }
  out.Font = std::move(*font);

  const bool fromRight = doc.origin == Corner::LowerRight || doc.origin == Corner::UpperRight;
  const bool fromTop = doc.origin == Corner::UpperLeft || doc.origin == Corner::UpperRight;
  out.Dx = fromRight ? -tb->Dx : tb->Dx;
  out.Dy = fromTop ? -tb->Dy : tb->Dy;
  out.HAlign = tb->RTL && !tb->alignGiven ? HAlignment::AlignRight : tb->horAlign;
  out.Rotation = tb->Rotation;
  out.RTL = tb->RTL;
  out.BackgroundCol = tb->bgCol ? tb->bgCol : contentBg;
  out.drawingAids = doc.debug;
  out.Width = tb->Width;
  Result<std::optional<ResolvedBorder>> border =
      ResolveBorder(tb->Border, PageScope::lookup(scope.borders));
  if (!border.ok()) {
    return border.error();
  }
  out.Border = *border;
  Result<CheckedMargin::Sides> padding =
      ResolvePadding(tb->Padding, PageScope::lookup(scope.paddings));
  if (!padding.ok()) {
    return padding.error();
  }
  out.Padding = *padding;

  Result<CheckedMargin::Sides> m = resolveMargin(*tb, scope);
  if (!m.ok()) {
    return m.error();
  }
  out.area = page.box;
  out.area.LL.X += m->Left;
  out.area.LL.Y += m->Bottom;
  out.area.UR.X -= m->Right;
  out.area.UR.Y -= m->Top;
  out.anchored = tb->anchored;
  out.anchor = tb->anchor;
  if (!tb->anchored) {
    out.position = NormalizeCoord(tb->x, tb->y, out.area, doc.origin, false);
  }
  return out;
}

Result<ResolvedImage> resolveImage(const CheckedImage& own, const PageScope& scope,
                                   const CheckedDescription& doc, const ResolvedPage& page) {
  const CheckedImage* im = &own;
  CheckedImage completed;
  if (own.isReference()) {
    const std::string_view name = std::string_view(own.Name).substr(1);
    const CheckedImage* named = scope.images.named(name);
    if (named == nullptr) {
      return msg::UnknownNamedImage(name);
    }
    completed = own;
    completed.completeFrom(*named);
    im = &completed;
  }
  if (im->Src.empty()) {
    return msg::ImageWithoutSource();
  }
  ResolvedImage out;
  out.Src = im->Src;
  out.fromRight = doc.origin == Corner::LowerRight || doc.origin == Corner::UpperRight;
  out.fromTop = doc.origin == Corner::UpperLeft || doc.origin == Corner::UpperRight;
  out.Dx = out.fromRight ? -im->Dx : im->Dx;
  out.Dy = out.fromTop ? -im->Dy : im->Dy;
  out.Width = im->Width;
  out.Height = im->Height;
  out.Rotation = im->Rotation;
  CheckedMargin::Sides m;
  if (im->Margin) {
    CheckedMargin margin = *im->Margin;
    if (margin.isReference()) {
      const std::string_view name = std::string_view(margin.Name).substr(1);
      const CheckedMargin* named = scope.margins.named(name);
      if (named == nullptr) {
        return msg::UnknownNamedMargin(name);
      }
      margin.mergeIn(*named);
    }
    m = margin.sides();
  }
  out.area = page.box;
  out.area.LL.X += m.Left;
  out.area.LL.Y += m.Bottom;
  out.area.UR.X -= m.Right;
  out.area.UR.Y -= m.Top;
  out.anchored = im->anchored;
  out.anchor = im->anchor;
  if (!im->anchored) {
    out.position = NormalizeCoord(im->x, im->y, out.area, doc.origin, false);
  }
  return out;
}

// The shown tables of a content, standing in its content box; the first that cannot be
// resolved ends them.
void resolveTables(const CheckedContent& c, const PageScope& scope, const CheckedDescription& doc,
                   const platform::LocalTime& now, const LoadTableFont& load, ResolvedPage& out) {
  const TableLookups named{PageScope::lookup(scope.tables), PageScope::lookup(scope.fonts),
                           PageScope::lookup(scope.borders), PageScope::lookup(scope.paddings)};
  for (size_t i = 0; i < c.tableList.size(); ++i) {
    const CheckedTable& t = c.tableList[i];
    if (t.Hide) {
      continue;
    }
    Result<ResolvedTable> r = ResolveTable(t, msg::TablePlace(out.number, i + 1, t.Name), named,
                                           load, out.box, doc.origin, true);
    if (!r.ok()) {
      out.failure = r.error();
      return;
    }
    r->TimestampFormat = doc.timestampFormat;
    r->Now = now;
    out.tables.push_back(std::move(*r));
  }
}

// A guide's point in page coordinates; a negative position asks for the centre, which the
// hair cross draws for 0.
Point guidePoint(const Guide& g, const Rectangle& box, Corner origin) {
  Point p = NormalizeCoord(g.x, g.y, box, origin, true);
  if (g.x < 0) {
    p.X = 0;
  }
  if (g.y < 0) {
    p.Y = 0;
  }
  return p;
}

} // namespace

Point NormalizeCoord(double x, double y, const Rectangle& r, Corner origin, bool absolute) {
  const bool fromRight = origin == Corner::LowerRight || origin == Corner::UpperRight;
  const bool fromTop = origin == Corner::UpperLeft || origin == Corner::UpperRight;
  if (fromRight && x >= 0) {
    x = r.Width() - x;
    if (x < 0) {
      x = 0;
    }
  }
  if (fromTop && y >= 0) {
    y = r.Height() - y;
    if (y < 0) {
      y = 0;
    }
  }
  if (absolute) {
    if (x >= 0) {
      x += r.LL.X;
    }
    if (y >= 0) {
      y += r.LL.Y;
    }
  }
  return Point{x, y};
}

PageResolver::PageResolver(const CheckedDescription& d, const platform::LocalTime& now,
                           const FontCatalogue* fonts)
    : doc_(d), now_(now), docFonts_(d.fonts), fonts_(fonts), printedCount_(d.pageCount) {
  // A document font named "$x" takes its name and the rest from the document font "x"; one
  // level deep, in name order.
  for (auto& [name, f] : docFonts_) {
    if (!f.isReference()) {
      continue;
    }
    auto it = docFonts_.find(std::string_view(f.Name).substr(1));
    if (it != docFonts_.end() && &it->second != &f) {
      const CheckedFont other = it->second;
      f.Name = other.Name;
      f.completeFrom(other);
    }
  }
}

void PageResolver::setContinuations(std::vector<int> after) {
  before_.assign(static_cast<size_t>(doc_.pageCount), 0);
  int sum = 0;
  for (size_t i = 0; i < before_.size(); ++i) {
    before_[i] = sum;
    sum += i < after.size() ? after[i] : 0;
  }
  printedCount_ = doc_.pageCount + sum;
}

int PageResolver::printedNumber(int nr) const {
  const auto i = static_cast<size_t>(nr - 1);
  return nr + (i < before_.size() ? before_[i] : 0);
}

Result<FontCatalogue::Loaded> PageResolver::userFont(const std::string& name) {
  // Read once per composition; a warning of reading it comes with the first box that uses it.
  if (auto it = loaded_.find(name); it != loaded_.end()) {
    FontCatalogue::Loaded again{it->second, {}};
    if (auto held = heldWarnings_.find(name); held != heldWarnings_.end() && !tablesOnly_) {
      again.warning = std::move(held->second);
      heldWarnings_.erase(held);
    }
    return again;
  }
  if (fonts_ == nullptr) {
    return FontCatalogue::Loaded{};
  }
  Result<FontCatalogue::Loaded> font = fonts_->load(name);
  if (font.ok() && font->font) {
    loaded_.emplace(name, font->font);
    if (tablesOnly_ && !font->warning.empty()) {
      heldWarnings_.insert_or_assign(name, std::move(font->warning));
      font->warning.clear();
    }
  }
  return font;
}

Result<ResolvedFont> PageResolver::font(const CheckedFont& f) {
  return resolveFont(f, fonts_, [this](const std::string& n) { return userFont(n); });
}

Result<ResolvedBand> PageResolver::band(const CheckedBand& b, std::string_view name, int printed) {
  ResolvedBand out;
  out.Name = name;
  out.align = b.align;
  out.bgCol = b.bgCol;
  if (b.Value.empty()) {
    return out;
  }
  // The bands belong to the document: their font references look in its named fonts alone.
  CheckedFont f = *b.Font;
  if (f.isReference()) {
    const std::string_view ref = std::string_view(f.Name).substr(1);
    auto it = docFonts_.find(ref);
    if (it == docFonts_.end()) {
      return msg::UnknownFont(ref);
    }
    f.Name = it->second.Name;
    f.completeFrom(it->second);
  }
  if (f.Name.empty()) {
    return msg::BandWithoutFont(name);
  }
  if (Error e = CheckFontSize(f.Size)) {
    return e;
  }
  Result<ResolvedFont> font =
      resolveFont(f, fonts_, [this](const std::string& n) { return userFont(n); });
  if (!font.ok()) {
    return font.error();
  }
  out.Font = std::move(*font);
  Result<std::string> text =
      ExpandPlaceholders(b.Value, doc_.timestampFormat, now_, printed, printedCount_);
  if (!text.ok()) {
    return msg::InTextBox(out.Name, text.error());
  }
  out.Text = std::move(*text);
  return out;
}

Result<ResolvedPage> PageResolver::page(int nr) { return resolve(nr, Mode::Page); }

Result<std::vector<ResolvedTable>> PageResolver::tables(int nr) {
  tablesOnly_ = true;
  Result<ResolvedPage> p = resolve(nr, Mode::Tables);
  tablesOnly_ = false;
  if (!p.ok()) {
    return p.error();
  }
  if (p->failure) {
    return p->failure;
  }
  return std::move(p->tables);
}

Result<ResolvedPage> PageResolver::continuation(const ResolvedPage& of, int k) {
  ResolvedPage out;
  out.number = of.number;
  out.printedNumber = of.printedNumber + k;
  out.printedCount = printedCount_;
  out.MediaBox = of.MediaBox;
  out.CropBox = of.CropBox;
  out.background = of.background;
  out.hasContent = true;
  out.area = of.area;
  out.borderRect = of.borderRect;
  out.box = of.box;
  out.contentBackground = of.contentBackground;
  out.border = of.border;
  out.outlines = of.outlines;
  for (auto [checked, name, from, to] :
       {std::tuple{&doc_.header, "header", &of.header, &out.header},
        std::tuple{&doc_.footer, "footer", &of.footer, &out.footer}}) {
    if (*checked && *from) {
      Result<ResolvedBand> b = band(**checked, name, out.printedNumber);
      if (!b.ok()) {
        return b.error();
      }
      b->rect = (*from)->rect;
      *to = std::move(*b);
    }
  }
  return out;
}

Result<ResolvedPage> PageResolver::resolve(int nr, Mode mode) {
  ResolvedPage out;
  out.number = nr;
  out.printedNumber = printedNumber(nr);
  out.printedCount = printedCount_;
  const CheckedPage* rec = nullptr;
  // Pages are resolved in ascending order, once to count the pages that tables add and once
  // to draw them.
  auto at = std::lower_bound(doc_.pages.begin(), doc_.pages.end(), nr,
                             [](const CheckedPage& p, int n) { return p.number < n; });
  if (at != doc_.pages.end() && at->number == nr) {
    rec = &*at;
  }
  out.MediaBox = rec != nullptr ? rec->mediaBox : doc_.mediaBox;
  out.CropBox = rec != nullptr ? rec->cropBox : doc_.cropBox;
  out.background = rec != nullptr && rec->bgCol ? rec->bgCol : doc_.bgCol;
  if (rec == nullptr) {
    return out;
  }
  out.hasContent = true;
  const CheckedContent& c = rec->content;
  const PageScope scope{
      Scope<CheckedFont>(
          c.fonts, rec->fonts, docFonts_,
          [](CheckedFont& own, const CheckedFont& outer) { own.completeFrom(outer); }),
      Scope<CheckedMargin>(
          c.margins, rec->margins, doc_.margins,
          [](CheckedMargin& own, const CheckedMargin& outer) { own.mergeIn(outer); }),
      Scope<CheckedBorder>(
          c.borders, rec->borders, doc_.borders,
          [](CheckedBorder& own, const CheckedBorder& outer) { own.mergeIn(outer); }),
      Scope<CheckedMargin>(
          c.paddings, rec->paddings, doc_.paddings,
          [](CheckedMargin& own, const CheckedMargin& outer) { own.mergeIn(outer); }),
      Scope<CheckedTextBox>(
          c.texts, rec->texts, doc_.texts,
          [](CheckedTextBox& own, const CheckedTextBox& outer) { own.completeFrom(outer); }),
      Scope<CheckedImage>(
          c.images, rec->images, doc_.images,
          [](CheckedImage& own, const CheckedImage& outer) { own.completeFrom(outer); }),
      Scope<CheckedBox>(c.boxes, rec->boxes, doc_.boxes,
                        [](CheckedBox& own, const CheckedBox& outer) { own.completeFrom(outer); }),
      Scope<CheckedTable>(
          c.tables, rec->tables, doc_.tables,
          [](CheckedTable& own, const CheckedTable& outer) { own.completeFrom(outer); }),
  };

  // The bands lie across the crop box at its top and bottom, each its offset from the edge;
  // the content area is what they leave.
  out.area = out.CropBox;
  // Counting the tables' pages needs the bands' places, not their texts.
  const bool texts = mode == Mode::Page;
  if (doc_.header) {
    Result<ResolvedBand> h = texts ? band(*doc_.header, "header", out.printedNumber)
                                   : Result<ResolvedBand>(ResolvedBand{});
    if (!h.ok()) {
      return h.error();
    }
    const double top = out.CropBox.UR.Y - doc_.header->Dy;
    h->rect = Rect(out.CropBox.LL.X, top - doc_.header->Height, out.CropBox.UR.X, top);
    out.area.UR.Y = h->rect.LL.Y;
    out.header = std::move(*h);
  }
  if (doc_.footer) {
    Result<ResolvedBand> f = texts ? band(*doc_.footer, "footer", out.printedNumber)
                                   : Result<ResolvedBand>(ResolvedBand{});
    if (!f.ok()) {
      return f.error();
    }
    const double bottom = out.CropBox.LL.Y + doc_.footer->Dy;
    f->rect = Rect(out.CropBox.LL.X, bottom, out.CropBox.UR.X, bottom + doc_.footer->Height);
    out.area.LL.Y = f->rect.UR.Y;
    out.footer = std::move(*f);
  }
  if (out.area.UR.Y <= out.area.LL.Y) {
    return msg::BandsFillPage(nr);
  }
  const CheckedMargin* margin = scope.margins.named("margin");
  const CheckedMargin::Sides m = margin != nullptr ? margin->sides() : CheckedMargin::Sides{};
  // The frame's border and padding, their references applied; a border counts when it is
  // drawn.
  const CheckedBorder* frameBorder = scope.borders.named("border");
  Result<std::optional<ResolvedBorder>> border = ResolveBorder(
      frameBorder != nullptr ? std::optional<CheckedBorder>(*frameBorder) : std::nullopt,
      PageScope::lookup(scope.borders));
  if (!border.ok()) {
    return border.error();
  }
  out.border = *border;
  const CheckedMargin* framePadding = scope.paddings.named("padding");
  Result<CheckedMargin::Sides> padding = ResolvePadding(
      framePadding != nullptr ? std::optional<CheckedMargin>(*framePadding) : std::nullopt,
      PageScope::lookup(scope.paddings));
  if (!padding.ok()) {
    return padding.error();
  }
  const CheckedMargin::Sides& p = *padding;
  const double b = out.border ? out.border->Width : 0;
  const Rectangle& a = out.area;
  out.box = Rect(a.LL.X + m.Left + b + p.Left, a.LL.Y + m.Bottom + b + p.Bottom,
                 a.UR.X - m.Right - b - p.Right, a.UR.Y - m.Top - b - p.Top);
  // The border rectangle takes the margin's sides as given, not its width.
  double top = 0, right = 0, bottom = 0, left = 0;
  if (margin != nullptr) {
    top = margin->Top;
    right = margin->Right;
    bottom = margin->Bottom;
    left = margin->Left;
  }
  out.borderRect = Rect(a.LL.X + left + b / 2, a.LL.Y + bottom + b / 2, a.UR.X - right - b / 2,
                        a.UR.Y - top - b / 2);
  out.contentBackground = c.bgCol;
  out.outlines = doc_.contentBox;

  if (mode == Mode::Tables) {
    resolveTables(
        c, scope, doc_, now_, [this](const CheckedFont& f) { return font(f); }, out);
    return out;
  }
  for (const CheckedBar& bar : c.bars) {
    out.bars.push_back(ResolveBar(bar, out.box, doc_.origin));
  }
  const ShapeLookups lookups{PageScope::lookup(scope.boxes), PageScope::lookup(scope.borders),
                             PageScope::lookup(scope.margins)};
  for (const CheckedBox& shape : c.shapes) {
    if (shape.Hide) {
      continue;
    }
    Result<ResolvedBox> r = ResolveBox(shape, lookups, out.box, doc_.origin);
    if (!r.ok()) {
      out.failure = r.error();
      break;
    }
    out.shapes.push_back(*r);
  }
  for (size_t i = 0; i < c.textBoxes.size() && !out.failure; ++i) {
    const CheckedTextBox& tb = c.textBoxes[i];
    if (tb.Hide) {
      continue;
    }
    // The box's number in its content's list, counted from 1, names it in failures.
    Result<ResolvedTextBox> r =
        resolveTextBox(tb, i + 1, scope, doc_, out, c.bgCol, now_, fonts_,
                       [this](const std::string& name) { return userFont(name); });
    if (!r.ok()) {
      out.failure = r.error();
      break;
    }
    out.textBoxes.push_back(std::move(*r));
  }
  for (const CheckedImage& im : c.imageBoxes) {
    if (im.Hide || out.failure) {
      continue;
    }
    Result<ResolvedImage> r = resolveImage(im, scope, doc_, out);
    if (!r.ok()) {
      out.failure = r.error();
      break;
    }
    out.images.push_back(std::move(*r));
  }
  if (!out.failure) {
    resolveTables(
        c, scope, doc_, now_, [this](const CheckedFont& f) { return font(f); }, out);
  }
  if (doc_.guides) {
    for (const Guide& g : c.guides) {
      out.guides.push_back(guidePoint(g, out.box, doc_.origin));
    }
  }
  return out;
}

} // namespace pagrino
