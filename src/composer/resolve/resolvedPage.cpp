#include "composer/resolve/resolvedPage.h"

#include "composer/layout/placeholders.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"
#include "composer/resolve/contentScope.h"
#include "composer/resolve/resolvedFields.h"
#include "composer/resolve/sources.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace pagrino {
namespace {

// Reads an installed font; null for a name that is no installed font.
using LoadFont = std::function<Result<FontCatalogue::Loaded>(const std::string&)>;

// A text box's font with its reference applied.
Result<CheckedFont> namedFont(const CheckedTextBox& tb, const LevelScope& scope) {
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

// What resolving a content takes besides its records and its scope.
struct ContentContext {
  const CheckedDescription& doc;
  const platform::LocalTime& now;
  const FontCatalogue* fonts;
  const LoadFont& load;
  int pageNr = 0;
  const FileTable* pageFiles = nullptr;
  Rectangle crop; // the visible page: a field's label reaching past it is moved back inside
  // What %p and %P print: the page's place among the file's pages and their number, the
  // continuation pages of tables counted.
  int printedNumber = 0;
  int printedCount = 0;
};

// The box's own margin on each side, its reference applied (images and text boxes alike).
Result<CheckedMargin::Sides> resolveOwnMargin(const CheckedMargin* own, const LevelScope& scope) {
  if (!own) {
    return CheckedMargin::Sides{};
  }
  CheckedMargin m = *own;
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

Rectangle inset(const Rectangle& r, const CheckedMargin::Sides& m) {
  return Rect(r.LL.X + m.Left, r.LL.Y + m.Bottom, r.UR.X - m.Right, r.UR.Y - m.Top);
}

// region names the part in failures ("left/top"); empty for a page's own content.
Result<ResolvedTextBox> resolveTextBox(const CheckedTextBox& own, size_t boxNr,
                                       const LevelScope& scope, const ContentContext& ctx,
                                       const Rectangle& box, std::string_view region,
                                       const std::optional<SimpleColor>& contentBg) {
  const CheckedDescription& doc = ctx.doc;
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
  out.Place = region.empty() ? msg::TextBoxPlace(ctx.pageNr, boxNr, own.Name)
                             : msg::RegionTextBoxPlace(ctx.pageNr, region, boxNr, own.Name);
  Result<std::string> text = ExpandPlaceholders(tb->Value, doc.timestampFormat, ctx.now,
                                                ctx.printedNumber, ctx.printedCount);
  if (!text.ok()) {
    return msg::InTextBox(out.Place, text.error());
  }
  out.Text = std::move(*text);
  Result<ResolvedFont> font = resolveFont(*named, ctx.fonts, ctx.load);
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
      ResolveBorder(tb->Border.get(), LevelScope::lookup(scope.borders));
  if (!border.ok()) {
    return border.error();
  }
  out.Border = *border;
  Result<CheckedMargin::Sides> padding =
      ResolvePadding(tb->Padding.get(), LevelScope::lookup(scope.paddings));
  if (!padding.ok()) {
    return padding.error();
  }
  out.Padding = *padding;

  Result<CheckedMargin::Sides> m = resolveOwnMargin(tb->Margin.get(), scope);
  if (!m.ok()) {
    return m.error();
  }
  out.area = inset(box, *m);
  out.anchored = tb->anchored;
  out.anchor = tb->anchor;
  if (!tb->anchored) {
    out.position = NormalizeCoord(tb->x, tb->y, out.area, doc.origin, false);
  }
  return out;
}

Result<ResolvedImage> resolveImage(const CheckedImage& own, const LevelScope& scope,
                                   const ContentContext& ctx, const Rectangle& box) {
  const CheckedDescription& doc = ctx.doc;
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
  Result<std::string> src = ResolveSource(im->Src, ctx.pageFiles, doc.files, doc.dirs);
  if (!src.ok()) {
    return src.error();
  }
  out.Src = std::move(*src);
  out.fromRight = doc.origin == Corner::LowerRight || doc.origin == Corner::UpperRight;
  out.fromTop = doc.origin == Corner::UpperLeft || doc.origin == Corner::UpperRight;
  out.Dx = out.fromRight ? -im->Dx : im->Dx;
  out.Dy = out.fromTop ? -im->Dy : im->Dy;
  out.Width = im->Width;
  out.Height = im->Height;
  out.Rotation = im->Rotation;
  Result<CheckedMargin::Sides> m = resolveOwnMargin(im->Margin.get(), scope);
  if (!m.ok()) {
    return m.error();
  }
  Result<std::optional<ResolvedBorder>> border =
      ResolveBorder(im->Border.get(), LevelScope::lookup(scope.borders));
  if (!border.ok()) {
    return border.error();
  }
  out.Border = *border;
  Result<CheckedMargin::Sides> padding =
      ResolvePadding(im->Padding.get(), LevelScope::lookup(scope.paddings));
  if (!padding.ok()) {
    return padding.error();
  }
  out.Padding = *padding;
  out.area = inset(box, *m);
  out.anchored = im->anchored;
  out.anchor = im->anchor;
  if (!im->anchored) {
    out.position = NormalizeCoord(im->x, im->y, out.area, doc.origin, false);
  }
  return out;
}

// The shown tables of a content, standing in its content box; the first that cannot be
// resolved ends them in failure. Only the tables of a page's own content (region empty) may go
// on to pages of their own.
void resolveTables(const CheckedContent& c, const LevelScope& scope, const ContentContext& ctx,
                   const std::string& region, ResolvedContent& out, Error& failure) {
  const TableLookups named{LevelScope::lookup(scope.tables), LevelScope::lookup(scope.fonts),
                           LevelScope::lookup(scope.borders), LevelScope::lookup(scope.paddings)};
  const LoadTableFont load = [&ctx](const CheckedFont& f) {
    return resolveFont(f, ctx.fonts, ctx.load);
  };
  for (size_t i = 0; i < c.tableList.size(); ++i) {
    const CheckedTable& t = c.tableList[i];
    if (t.Hide) {
      continue;
    }
    const std::string where = "page " + std::to_string(ctx.pageNr);
    std::string place =
        msg::TablePlace(region.empty() ? where : where + ", region " + region, i + 1, t.Name);
    Result<ResolvedTable> r =
        ResolveTable(t, std::move(place), named, load, out.box, ctx.doc.origin, region.empty());
    if (!r.ok()) {
      failure = r.error();
      return;
    }
    r->TimestampFormat = ctx.doc.timestampFormat;
    r->Now = ctx.now;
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

// The content's frame inside its area: the margin, border and padding it takes from scope,
// its own alone for a region's part (ownFrame), the other levels' too for a page's content.
Error resolveFrame(const LevelScope& scope, bool ownFrame, ResolvedContent& out) {
  auto frame = [ownFrame](const auto& s, std::string_view name) {
    return ownFrame ? s.own(name) : s.named(name);
  };
  const CheckedMargin* margin = frame(scope.margins, "margin");
  const CheckedMargin::Sides m = margin != nullptr ? margin->sides() : CheckedMargin::Sides{};
  // The frame's border and padding, their references applied; a border counts when it is
  // drawn.
  const CheckedBorder* frameBorder = frame(scope.borders, "border");
  Result<std::optional<ResolvedBorder>> border = ResolveBorder(
      frameBorder != nullptr ? std::optional<CheckedBorder>(*frameBorder) : std::nullopt,
      LevelScope::lookup(scope.borders));
  if (!border.ok()) {
    return border.error();
  }
  out.border = *border;
  const CheckedMargin* framePadding = frame(scope.paddings, "padding");
  Result<CheckedMargin::Sides> padding = ResolvePadding(
      framePadding != nullptr ? std::optional<CheckedMargin>(*framePadding) : std::nullopt,
      LevelScope::lookup(scope.paddings));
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
  return {};
}

void resolveRegions(const CheckedRegions& r, const LevelScope& scope, const ContentContext& ctx,
                    const std::optional<SimpleColor>& textBg, const std::string& region,
                    ResolvedContent& out, Error& failure);

// One content inside its area (out.area, set by the caller): its frame, then its elements in
// the order they are drawn, then a region's parts. The first element that cannot be resolved
// ends the page's elements in failure; a frame that cannot be resolved fails the content.
// textBg is the background of text boxes without one of their own when the content has none;
// region names the part in failures ("left/top"), empty for a page's content.
Error resolveContent(const CheckedContent& c, const LevelScope& scope, bool ownFrame,
                     const ContentContext& ctx, std::optional<SimpleColor> textBg,
                     const std::string& region, ResolvedContent& out, Error& failure) {
  if (Error e = resolveFrame(scope, ownFrame, out)) {
    return e;
  }
  const CheckedDescription& doc = ctx.doc;
  out.contentBackground = c.bgCol;
  if (c.bgCol) {
    textBg = c.bgCol;
  }
  for (const CheckedBar& bar : c.bars) {
    out.bars.push_back(ResolveBar(bar, out.box, doc.origin));
  }
  const ShapeLookups lookups{LevelScope::lookup(scope.boxes), LevelScope::lookup(scope.borders),
                             LevelScope::lookup(scope.margins)};
  for (const CheckedBox& shape : c.shapes) {
    if (shape.Hide) {
      continue;
    }
    Result<ResolvedBox> r = ResolveBox(shape, lookups, out.box, doc.origin);
    if (!r.ok()) {
      failure = r.error();
      return {};
    }
    out.shapes.push_back(*r);
  }
  for (size_t i = 0; i < c.textBoxes.size(); ++i) {
    const CheckedTextBox& tb = c.textBoxes[i];
    if (tb.Hide) {
      continue;
    }
    // The box's number in its content's list, counted from 1, names it in failures.
    Result<ResolvedTextBox> r = resolveTextBox(tb, i + 1, scope, ctx, out.box, region, textBg);
    if (!r.ok()) {
      failure = r.error();
      return {};
    }
    out.textBoxes.push_back(std::move(*r));
  }
  for (const CheckedImage& im : c.imageBoxes) {
    if (im.Hide) {
      continue;
    }
    Result<ResolvedImage> r = resolveImage(im, scope, ctx, out.box);
    if (!r.ok()) {
      failure = r.error();
      return {};
    }
    out.images.push_back(std::move(*r));
  }
  resolveTables(c, scope, ctx, region, out, failure);
  if (failure) {
    return {};
  }
  const FieldScope fields{
      region.empty() ? "page " + std::to_string(ctx.pageNr)
                     : "page " + std::to_string(ctx.pageNr) + ", region " + region,
      out.box,
      ctx.crop,
      doc.origin,
      LevelScope::lookup(scope.fonts),
      LevelScope::lookup(scope.borders),
      LevelScope::lookup(scope.margins),
      LevelScope::lookup(scope.paddings),
      scope.fieldGroups,
      [&ctx](const CheckedFont& f) { return resolveFont(f, ctx.fonts, ctx.load); },
      [&ctx](const std::string& v) {
        return ExpandPlaceholders(v, ctx.doc.timestampFormat, ctx.now, ctx.printedNumber,
                                  ctx.printedCount);
      },
      doc.dateFormat};
  if (Error e = ResolveFields(c.groupList, c.fields, fields, out.form)) {
    failure = e;
    return {};
  }
  if (doc.guides) {
    for (const Guide& g : c.guides) {
      out.guides.push_back(guidePoint(g, out.box, doc.origin));
    }
  }
  if (c.regions) {
    resolveRegions(*c.regions, scope, ctx, textBg, region, out, failure);
  }
  return {};
}

// The parts of a content with regions, each a content inside its share of the content box,
// and the divider between them. A part's failure, its frame's too, ends the page's elements.
void resolveRegions(const CheckedRegions& r, const LevelScope& scope, const ContentContext& ctx,
                    const std::optional<SimpleColor>& textBg, const std::string& region,
                    ResolvedContent& out, Error& failure) {
  const Rectangle& box = out.box;
  // The split, with half the divider's width taken from each part.
  const double half = r.dividerWidth / 2;
  Rectangle first = box, second = box;
  double at = 0;
  if (r.vertical) {
    at = box.LL.X + r.at * box.Width();
    first.UR.X = at - half;
    second.LL.X = at + half;
  } else {
    at = box.UR.Y - r.at * box.Height();
    first.LL.Y = at + half;
    second.UR.Y = at - half;
  }
  out.parts.resize(2);
  const CheckedContent* checked[2] = {r.first.get(), r.second.get()};
  const Rectangle areas[2] = {first, second};
  const char* names[2] = {r.firstName(), r.secondName()};
  for (size_t i = 0; i < 2 && !failure; ++i) {
    const LevelScope partScope(*checked[i], scope, true);
    out.parts[i].area = areas[i];
    const std::string where = region.empty() ? names[i] : region + "/" + names[i];
    if (Error e = resolveContent(*checked[i], partScope, true, ctx, textBg, where, out.parts[i],
                                 failure)) {
      failure = e;
    }
    // The widgets go to the page in reading order; the labels and frames stay with the part.
    std::vector<FormField>& partFields = out.parts[i].form.fields;
    std::move(partFields.begin(), partFields.end(), std::back_inserter(out.form.fields));
    partFields.clear();
  }
  if (r.dividerWidth > 0) {
    ResolvedBar d;
    d.width = r.dividerWidth;
    d.col = r.dividerCol;
    d.from = r.vertical ? Point{at, box.LL.Y} : Point{box.LL.X, at};
    d.to = r.vertical ? Point{at, box.UR.Y} : Point{box.UR.X, at};
    out.divider = d;
  }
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

Result<ResolvedBand> PageResolver::band(const CheckedBand& b, std::string_view name, int printed) {
  ResolvedBand out;
  out.Name = name;
  out.align = b.align;
  out.bgCol = b.bgCol;
  // The bands belong to the document: their references look in its named records alone.
  Result<std::optional<ResolvedBorder>> border =
      ResolveBorder(b.Border, [this](std::string_view n) -> const CheckedBorder* {
        auto it = doc_.borders.find(n);
        return it == doc_.borders.end() ? nullptr : &it->second;
      });
  if (!border.ok()) {
    return border.error();
  }
  out.Border = *border;
  Result<CheckedMargin::Sides> padding =
      ResolvePadding(b.Padding, [this](std::string_view n) -> const CheckedMargin* {
        auto it = doc_.paddings.find(n);
        return it == doc_.paddings.end() ? nullptr : &it->second;
      });
  if (!padding.ok()) {
    return padding.error();
  }
  out.Padding = *padding;
  if (b.Value.empty()) {
    return out;
  }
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
  const LevelScope docScope(doc_, docFonts_);
  const LevelScope pageScope(*rec, docScope, false);
  const LevelScope scope(c, pageScope, false);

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
  const LoadFont load = [this](const std::string& name) { return userFont(name); };
  const ContentContext ctx{
      doc_, now_, fonts_, load, nr, &rec->files, out.CropBox, out.printedNumber, out.printedCount};
  out.outlines = doc_.contentBox;
  if (mode == Mode::Tables) {
    // Counting the tables' pages needs the content's frame and its own tables alone.
    if (Error e = resolveFrame(scope, false, out)) {
      return e;
    }
    resolveTables(c, scope, ctx, "", out, out.failure);
    return out;
  }
  if (Error e = resolveContent(c, scope, false, ctx, std::nullopt, "", out, out.failure)) {
    return e;
  }
  return out;
}

} // namespace pagrino
