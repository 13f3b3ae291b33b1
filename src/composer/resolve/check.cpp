#include "base/utf8.h"
#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"
#include "composer/resolve/checkImages.h"
#include "composer/resolve/checkRegions.h"
#include "composer/resolve/checked.h"
#include "composer/resolve/sources.h"
#include "composer/values/cropBox.h"
#include "composer/values/names.h"
#include "composer/values/number.h"
#include "composer/values/paper.h"
#include "composer/values/parseColor.h"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace pagrino {

Error CheckFontName(const std::string& name, const FontCatalogue* fonts) {
  if (!IsCoreFont(name) && (fonts == nullptr || !fonts->has(name))) {
    return msg::UnsupportedFont(name);
  }
  return {};
}

Error CheckFontSize(int size) {
  if (size <= 0 || size > MaxPageSide) {
    return msg::InvalidFontSize(size);
  }
  return {};
}

void CheckedFont::completeFrom(const CheckedFont& other) {
  if (Name.empty()) {
    Name = other.Name;
  }
  if (Size == 0) {
    Size = other.Size;
  }
  if (!col) {
    col = other.col;
  }
  if (Lang.empty()) {
    Lang = other.Lang;
  }
  if (Script.empty()) {
    Script = other.Script;
  }
}

void CheckedMargin::mergeIn(const CheckedMargin& other) {
  if (Width > 0) {
    return;
  }
  if (Width < 0) {
    Top = Right = Bottom = Left = 0;
    return;
  }
  auto side = [](double& own, double outer) {
    if (own == 0) {
      own = outer;
    } else if (own < 0) {
      own = 0;
    }
  };
  side(Top, other.Top);
  side(Right, other.Right);
  side(Bottom, other.Bottom);
  side(Left, other.Left);
}

CheckedMargin::Sides CheckedMargin::sides() const {
  if (Width > 0) {
    return Sides{Width, Width, Width, Width};
  }
  return Sides{Top, Right, Bottom, Left};
}

void CheckedTextBox::completeFrom(const CheckedTextBox& other) {
  completePlacement(other);
  if (Width == 0) {
    Width = other.Width;
  }
  if (Value.empty()) {
    Value = other.Value;
  }
  // A copy rather than a shared record: resolving this box's font or margin must not change
  // the named box, which other pages may complete from with their own named fonts.
  if (!Margin) {
    Margin = other.Margin;
  }
  if (!Border) {
    Border = other.Border;
  }
  if (!Padding) {
    Padding = other.Padding;
  }
  if (!Font) {
    Font = other.Font;
  }
  if (horAlign == HAlignment::AlignLeft) {
    horAlign = other.horAlign;
  }
  alignGiven = alignGiven || other.alignGiven;
  if (!bgCol) {
    bgCol = other.bgCol;
  }
}

Result<CheckedMargin> CheckMargin(const Margin& m) {
  if (m.Name == "$") {
    return msg::InvalidMarginReference();
  }
  if (m.Width < 0 && (m.Top > 0 || m.Right > 0 || m.Bottom > 0 || m.Left > 0)) {
    return msg::IndividualMarginsWithWidth(m.Width);
  }
  CheckedMargin out;
  static_cast<Margin&>(out) = m;
  if (out.Width > 0) {
    out.Top = out.Right = out.Bottom = out.Left = out.Width;
  }
  return out;
}

namespace {

// The number of a page key, or an error for a key that is no decimal integer, names no page
// (page numbers start at 1) or exceeds the limit.
Result<int> pageNumber(const std::string& key) {
  if (!IsDecimalInteger(key)) {
    return msg::InvalidPageNumber(key);
  }
  std::string_view digits = key;
  if (digits[0] == '+' || digits[0] == '-') {
    if (digits[0] == '-') {
      return msg::InvalidPageNumber(key);
    }
    digits.remove_prefix(1);
  }
  while (digits.size() > 1 && digits[0] == '0') {
    digits.remove_prefix(1);
  }
  int n = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || ptr != digits.data() + digits.size() || n > MaxPageNumber) {
    // A huge number would make a page list of that length.
    return msg::PageNumberOverLimit(key, MaxPageNumber);
  }
  if (n < 1) {
    return msg::InvalidPageNumber(key);
  }
  return n;
}

} // namespace

Result<CheckedFont> checkFont(const FontDescription& f, const ColorTable* colors,
                              const FontCatalogue* fonts) {
  if (f.Name == "$") {
    return msg::InvalidFontReference();
  }
  const bool reference = !f.Name.empty() && f.Name[0] == '$';
  if (!f.Name.empty() && !reference) {
    if (Error e = CheckFontName(f.Name, fonts)) {
      return e;
    }
    if (Error e = CheckFontSize(f.Size)) {
      return e;
    }
  } else if (f.Size != 0) {
    // A reference, or a font that takes its name from an outer level, may leave the size
    // unset (0); one that it gives must be valid too.
    if (Error e = CheckFontSize(f.Size)) {
      return e;
    }
  }
  CheckedFont out{f.Name, f.Size, std::nullopt, f.Lang, f.Script};
  if (Error e = ParseOptionalColor(f.Color, colors, out.col)) {
    return e;
  }
  return out;
}

namespace {

// The box is taken by value: the description's boxes are moved in, their texts not copied.
Result<CheckedTextBox> checkTextBox(TextBox tb, const ColorTable* colors,
                                    const FontCatalogue* fonts) {
  CheckedTextBox out;
  out.Value = std::move(tb.Value);
  out.Hide = tb.Hide;
  out.Name = tb.Name;
  out.Width = tb.Width;
  out.RTL = tb.RTL;
  if (tb.Name == "$") {
    return msg::InvalidTextReference();
  }
  Result<CheckedPlacement> at = CheckPlacement(tb.Position, tb.Anchor, tb.Dx, tb.Dy, tb.Rotation);
  if (!at.ok()) {
    return at.error();
  }
  static_cast<CheckedPlacement&>(out) = *at;
  if (tb.Font) {
    Result<CheckedFont> f = checkFont(*tb.Font, colors, fonts);
    if (!f.ok()) {
      return f.error();
    }
    out.Font = std::move(*f);
  } else if (!out.isReference()) {
    return msg::TextBoxWithoutFont();
  }
  if (tb.Margin) {
    Result<CheckedMargin> m = CheckMargin(*tb.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.Margin = *m;
  }
  if (tb.Border) {
    Result<CheckedBorder> b = CheckBorder(*tb.Border, colors);
    if (!b.ok()) {
      return b.error();
    }
    out.Border = *b;
  }
  if (tb.Padding) {
    Result<CheckedMargin> p = CheckPadding(*tb.Padding);
    if (!p.ok()) {
      return p.error();
    }
    out.Padding = *p;
  }
  if (Error e = ParseOptionalColor(tb.BackgroundColor, colors, out.bgCol)) {
    return e;
  }
  if (!tb.Alignment.empty()) {
    Result<HAlignment> h = ParseHorAlignment(tb.Alignment);
    if (!h.ok()) {
      return h.error();
    }
    out.horAlign = *h;
    out.alignGiven = true;
  }
  return out;
}

template <class T, class Checked, class F>
Error checkTable(const NamedTable<T>& in, NamedTable<Checked>& out, F check) {
  for (const auto& [name, value] : in) {
    auto c = check(value);
    if (!c.ok()) {
      return c.error();
    }
    out.insert_or_assign(name, std::move(*c));
  }
  return {};
}

Error checkFonts(const Declarations& level, const ColorTable* colors, const FontCatalogue* fonts,
                 CheckedLevel& out) {
  return checkTable(level.Fonts, out.fonts,
                    [&](const FontDescription& f) { return checkFont(f, colors, fonts); });
}

Error checkTexts(const Declarations& level, const ColorTable* colors, const FontCatalogue* fonts,
                 CheckedLevel& out) {
  return checkTable(level.TextBoxPool, out.texts,
                    [&](const TextBox& tb) { return checkTextBox(tb, colors, fonts); });
}

Error checkImagePool(const Declarations& level, const ColorTable* colors, CheckedLevel& out) {
  return checkTable(level.ImagePool, out.images,
                    [&](const ImageBox& im) { return CheckImage(im, colors); });
}

// Named field groups: their fields are the named fields, which need no id.
Error checkFieldGroupPool(const Declarations& level, const ColorTable* colors,
                          const FontCatalogue* fonts, const std::string& dateLayout,
                          CheckedLevel& out) {
  for (const auto& [name, g] : level.FieldGroupPool) {
    const std::string where = "fieldgroups \"" + ToValidUTF8(name) + "\"";
    Result<CheckedFieldGroup> r = CheckFieldGroup(g, colors, fonts, dateLayout, false, where);
    if (!r.ok()) {
      return r.error();
    }
    out.fieldGroups.insert_or_assign(name, std::move(*r));
  }
  return {};
}

// A content's field groups, then its fields. where names its page: "page 1".
Error checkContentFields(const Content& c, const ColorTable* colors, const FontCatalogue* fonts,
                         const std::string& dateLayout, const std::string& where,
                         CheckedContent& out) {
  if (Error e = checkFieldGroupPool(c, colors, fonts, dateLayout, out)) {
    return e;
  }
  for (size_t i = 0; i < c.FieldGroups.size(); ++i) {
    Result<CheckedFieldGroup> g = CheckFieldGroup(c.FieldGroups[i], colors, fonts, dateLayout, true,
                                                  msg::FieldPlace(where, "fieldgroup", i + 1, ""));
    if (!g.ok()) {
      return g.error();
    }
    out.groupList.push_back(std::move(*g));
  }
  return CheckFieldLists(c, colors, fonts, dateLayout, true, where, out.fields);
}

// Each id once in the document, in page-number order: the second use of an id fails.
Error checkFieldIDs(const std::vector<CheckedPage>& pages) {
  std::map<std::string, int, std::less<>> ids; // to the page of its first use
  for (const CheckedPage& p : pages) {
    const std::string where = "page " + std::to_string(p.number);
    auto check = [&](const CheckedField& f) -> Error {
      if (auto [at, fresh] = ids.emplace(f.ID, p.number); !fresh) {
        return msg::InField(msg::FieldPlace(where, FieldKindKey(f.Kind), 0, f.ID),
                            msg::DuplicateFieldID(f.ID, at->second));
      }
      return {};
    };
    // A content's groups and fields, then those of its region's parts, in reading order.
    auto content = [&](const CheckedContent& c, auto& self) -> Error {
      for (const CheckedFieldGroup& g : c.groupList) {
        for (const CheckedField& f : g.fields) {
          if (Error e = check(f)) {
            return e;
          }
        }
      }
      for (const CheckedField& f : c.fields) {
        if (Error e = check(f)) {
          return e;
        }
      }
      if (c.regions) {
        for (const CheckedContent* part : {c.regions->first.get(), c.regions->second.get()}) {
          if (part != nullptr) {
            if (Error e = self(*part, self)) {
              return e;
            }
          }
        }
      }
      return {};
    };
    if (Error e = content(p.content, content)) {
      return e;
    }
  }
  return {};
}

// The named tables are taken apart as they are checked: their cells' texts move.
Error checkTablePool(Declarations& level, const ColorTable* colors, const FontCatalogue* fonts,
                     CheckedLevel& out) {
  for (auto& [name, t] : level.TablePool) {
    Result<CheckedTable> c =
        CheckTable(std::move(t), false, msg::NamedTablePlace(name), colors, fonts);
    if (!c.ok()) {
      return c.error();
    }
    out.tables.insert_or_assign(name, std::move(*c));
  }
  return {};
}

// A level's messages for a single record given beside its table.
struct SpacingMessages {
  Error (*border)();
  Error (*margin)();
  Error (*padding)();
};

// A border, a margin and a padding, once or as a table, in that order: both together fail with
// the level's message. The single margin becomes the entry "margin" of the table.
Error checkSpacing(const Declarations& level, const SpacingMessages& both, const ColorTable* colors,
                   CheckedLevel& out) {
  if (level.Border && !level.Borders.empty()) {
    return both.border();
  }
  if (level.Border) {
    Result<CheckedBorder> b = CheckBorder(*level.Border, colors);
    if (!b.ok()) {
      return b.error();
    }
    out.borders.insert_or_assign("border", *b);
  } else if (Error e = checkTable(level.Borders, out.borders,
                                  [&](const Border& b) { return CheckBorder(b, colors); })) {
    return e;
  }
  if (level.Margin && !level.Margins.empty()) {
    return both.margin();
  }
  if (level.Margin) {
    Result<CheckedMargin> m = CheckMargin(*level.Margin);
    if (!m.ok()) {
      return m.error();
    }
    out.margins.insert_or_assign("margin", *m);
  } else if (Error e = checkTable(level.Margins, out.margins, CheckMargin)) {
    return e;
  }
  if (level.Padding && !level.Paddings.empty()) {
    return both.padding();
  }
  if (level.Padding) {
    Result<CheckedMargin> p = CheckPadding(*level.Padding);
    if (!p.ok()) {
      return p.error();
    }
    out.paddings.insert_or_assign("padding", *p);
  } else if (Error e = checkTable(level.Paddings, out.paddings, CheckPadding)) {
    return e;
  }
  return checkTable(level.BoxPool, out.boxes, [&](const Box& b) { return CheckBox(b, colors); });
}

// A content's named tables, then its tables; where names the content in failures ("page 1",
// "page 1, region left").
Error checkTables(Content& c, const std::string& where, const ColorTable& colors,
                  const FontCatalogue* fonts, CheckedContent& out) {
  if (Error e = checkTablePool(c, &colors, fonts, out)) {
    return e;
  }
  out.tableList.reserve(c.Tables.size());
  for (size_t i = 0; i < c.Tables.size(); ++i) {
    const std::string place = msg::TablePlace(where, i + 1, c.Tables[i].Name);
    Result<CheckedTable> ct = CheckTable(std::move(c.Tables[i]), true, place, &colors, fonts);
    if (!ct.ok()) {
      return ct.error();
    }
    out.tableList.push_back(std::move(*ct));
  }
  return {};
}

Error checkContent(Content& c, const ColorTable& colors, const FontCatalogue* fonts,
                   CheckedContent& out, const std::string& dateLayout, const std::string& where) {
  if (Error e = ParseOptionalColor(c.BgCol, &colors, out.bgCol)) {
    return e;
  }
  // Named fonts of the content are checked like those of the page, so that their colours are
  // parsed before any text box refers to them.
  if (Error e = checkFonts(c, &colors, fonts, out)) {
    return e;
  }
  if (Error e = checkSpacing(c,
                             {msg::ContentBorderAndBorders, msg::ContentMarginAndMargins,
                              msg::ContentPaddingAndPaddings},
                             &colors, out)) {
    return e;
  }
  if (c.Regions) {
    // A content with regions ends its checks with them: its named text boxes and images
    // serve its parts, which are checked last, each as a content of its own.
    Result<RegionParts> parts = CheckRegions(c, colors, out);
    if (!parts.ok()) {
      return parts.error();
    }
    if (Error e = checkTexts(c, &colors, fonts, out)) {
      return e;
    }
    if (Error e = checkImagePool(c, &colors, out)) {
      return e;
    }
    if (Error e = checkTablePool(c, &colors, fonts, out)) {
      return e;
    }
    if (Error e = checkFieldGroupPool(c, &colors, fonts, dateLayout, out)) {
      return e;
    }
    const CheckedRegions& r = *out.regions;
    for (auto [part, checked, name] : {std::tuple{parts->first, r.first.get(), r.firstName()},
                                       std::tuple{parts->second, r.second.get(), r.secondName()}}) {
      if (part != nullptr) {
        // "page 1, region left", and inside it "page 1, region left/top".
        const std::string partWhere = where.find(", region ") == std::string::npos
                                          ? where + ", region " + name
                                          : where + "/" + name;
        if (Error e = checkContent(*part, colors, fonts, *checked, dateLayout, partWhere)) {
          return e;
        }
      }
    }
    return {};
  }
  // Bars and simple boxes, then text boxes: the order in which they are drawn.
  for (const Bar& b : c.Bars) {
    Result<CheckedBar> r = CheckBar(b, &colors);
    if (!r.ok()) {
      return r.error();
    }
    out.bars.push_back(*r);
  }
  for (const Box& b : c.Boxes) {
    Result<CheckedBox> r = CheckBox(b, &colors);
    if (!r.ok()) {
      return r.error();
    }
    out.shapes.push_back(std::move(*r));
  }
  if (Error e = checkTexts(c, &colors, fonts, out)) {
    return e;
  }
  out.textBoxes.reserve(c.TextBoxes.size());
  for (TextBox& tb : c.TextBoxes) {
    Result<CheckedTextBox> t = checkTextBox(std::move(tb), &colors, fonts);
    if (!t.ok()) {
      return t.error();
    }
    out.textBoxes.push_back(std::move(*t));
  }
  out.guides = c.Guides;
  if (Error e = checkImagePool(c, &colors, out)) {
    return e;
  }
  out.imageBoxes.reserve(c.Images.size());
  for (const ImageBox& im : c.Images) {
    Result<CheckedImage> ci = CheckImage(im, &colors);
    if (!ci.ok()) {
      return ci.error();
    }
    // A named image may take its file from the same name further out; one in the list must
    // name a file or a named image.
    if (!ci->isReference() && ci->Src.empty()) {
      return msg::ImageWithoutSource();
    }
    out.imageBoxes.push_back(std::move(*ci));
  }
  if (Error e = checkTables(c, where, colors, fonts, out)) {
    return e;
  }
  return checkContentFields(c, &colors, fonts, dateLayout, where, out);
}

Error checkPage(PageDescription& p, const CheckedDescription& doc, const FontCatalogue* fonts,
                CheckedPage& out) {
  out.mediaBox = doc.mediaBox;
  out.cropBox = doc.cropBox;
  if (Error e = ApplyPageBoxes(p.Paper, p.Crop, out.mediaBox, out.cropBox)) {
    return e;
  }
  if (Error e = CheckPageBoxes(out.mediaBox, out.cropBox)) {
    return e;
  }
  Result<FileTable> files = CheckFileTable(p.Files, "files");
  if (!files.ok()) {
    return files.error();
  }
  out.files = std::move(*files);
  if (Error e = ApplyFolders(out.files, doc.dirs)) {
    return e;
  }
  if (Error e = ParseOptionalColor(p.BgCol, &doc.colors, out.bgCol)) {
    return e;
  }
  if (Error e = checkFonts(p, &doc.colors, fonts, out)) {
    return e;
  }
  if (Error e = checkSpacing(
          p, {msg::PageBorderAndBorders, msg::PageMarginAndMargins, msg::PagePaddingAndPaddings},
          &doc.colors, out)) {
    return e;
  }
  if (Error e = checkTexts(p, &doc.colors, fonts, out)) {
    return e;
  }
  if (Error e = checkImagePool(p, &doc.colors, out)) {
    return e;
  }
  if (Error e = checkFieldGroupPool(p, &doc.colors, fonts, doc.dateFormat, out)) {
    return e;
  }
  if (Error e = checkTablePool(p, &doc.colors, fonts, out)) {
    return e;
  }
  if (!p.Content) {
    return msg::PageContentMissing();
  }
  return checkContent(*p.Content, doc.colors, fonts, out.content, doc.dateFormat,
                      "page " + std::to_string(out.number));
}

} // namespace

Result<CheckedDescription> Check(Description d, const std::string& timestampFormat,
                                 const FontCatalogue* fonts, const std::string& dateFormat) {
  CheckedDescription out;
  // Page boundaries: A4 unless a paper is named.
  out.mediaBox = Rect(0, 0, 595, 842);
  out.cropBox = out.mediaBox;
  if (Error e = ApplyPageBoxes(d.Paper, d.Crop, out.mediaBox, out.cropBox)) {
    return e;
  }
  if (Error e = CheckPageBoxes(out.mediaBox, out.cropBox)) {
    return e;
  }

  if (!d.Origin.empty()) {
    Result<Corner> c = ParseOrigin(d.Origin);
    if (!c.ok()) {
      return c.error();
    }
    out.origin = *c;
  }
  out.debug = d.Debug;
  out.contentBox = d.ContentBox;
  out.guides = d.Guides;

  // Colours: the table first, so that every later colour text can refer to it.
  for (const auto& [name, value] : d.Colors) {
    if (value.empty()) {
      continue;
    }
    Result<SimpleColor> c = ParseHexColor(value);
    if (!c.ok()) {
      return c.error();
    }
    out.colors.insert_or_assign(LowerName(name), *c);
  }
  if (Error e = ParseOptionalColor(d.BgCol, &out.colors, out.bgCol)) {
    return e;
  }
  if (Error e = checkFonts(d, &out.colors, fonts, out)) {
    return e;
  }
  for (auto [band, in, slot] : {std::tuple{"header", &d.Header, &out.header},
                                std::tuple{"footer", &d.Footer, &out.footer}}) {
    if (*in) {
      Result<CheckedBand> b = CheckBand(**in, band, &out.colors, fonts);
      if (!b.ok()) {
        return b.error();
      }
      *slot = std::move(*b);
    }
  }
  out.timestampFormat = d.TimestampFormat.empty() ? timestampFormat : d.TimestampFormat;
  for (auto [table, in, slot] :
       {std::tuple{"files", &d.Files, &out.files}, std::tuple{"dirs", &d.Dirs, &out.dirs}}) {
    Result<FileTable> t = CheckFileTable(*in, table);
    if (!t.ok()) {
      return t.error();
    }
    *slot = std::move(*t);
  }
  if (Error e = ApplyFolders(out.files, out.dirs)) {
    return e;
  }
  out.dateFormat = d.DateFormat.empty() ? dateFormat : d.DateFormat;

  if (d.Pages.empty()) {
    return msg::PagesMissing();
  }
  // Checked in the order of their keys as written, kept in the order of their numbers: each
  // checked page is made in its place in one list, which is then sorted.
  std::map<int, const std::string*> keyOf;
  out.pages.reserve(d.Pages.size());
  for (auto& [key, p] : d.Pages) {
    Result<int> n = pageNumber(key);
    if (!n.ok()) {
      return n.error();
    }
    // "1" and "01" name the same page: which of the two to print is no guess to make.
    auto [at, fresh] = keyOf.emplace(*n, &key);
    if (!fresh) {
      return msg::PageNumberTwice(*n, *at->second, key);
    }
    CheckedPage& page = out.pages.emplace_back();
    page.number = *n;
    if (Error e = checkPage(p, out, fonts, page)) {
      return e;
    }
    // The record as read is done with: its memory serves the pages checked after it.
    p = PageDescription{};
    out.pageCount = std::max(out.pageCount, *n);
  }
  std::sort(out.pages.begin(), out.pages.end(),
            [](const CheckedPage& a, const CheckedPage& b) { return a.number < b.number; });
  if (Error e = checkFieldIDs(out.pages)) {
    return e;
  }

  if (Error e =
          checkSpacing(d, {msg::BorderAndBorders, msg::MarginAndMargins, msg::PaddingAndPaddings},
                       &out.colors, out)) {
    return e;
  }
  if (Error e = checkTexts(d, &out.colors, fonts, out)) {
    return e;
  }
  if (Error e = checkImagePool(d, &out.colors, out)) {
    return e;
  }
  if (Error e = checkTablePool(d, &out.colors, fonts, out)) {
    return e;
  }
  if (Error e = checkFieldGroupPool(d, &out.colors, fonts, out.dateFormat, out)) {
    return e;
  }
  return out;
}

} // namespace pagrino
