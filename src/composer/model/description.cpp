#include "composer/model/description.h"

#include "composer/layout/draw.h"
#include "composer/messages.h"
#include "composer/values/cropBox.h"
#include "composer/values/names.h"
#include "composer/values/number.h"
#include "composer/values/paper.h"

#include <charconv>

namespace pagrino {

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

Error Description::validate() {
  Derived& d = derived;
  // Page boundaries: A4 unless a paper is named.
  d.mediaBox = Rect(0, 0, 595, 842);
  d.cropBox = d.mediaBox;
  if (Error e = ApplyPageBoxes(Paper, Crop, d.mediaBox, d.cropBox)) {
    return e;
  }
  if (Error e = CheckPageBoxes(d.mediaBox, d.cropBox)) {
    return e;
  }

  d.origin = Corner::LowerLeft;
  if (!Origin.empty()) {
    Result<Corner> c = ParseOrigin(Origin);
    if (!c.ok()) {
      return c.error();
    }
    d.origin = *c;
  }

  // Colours: the table first, so that every later colour text can refer to it.
  for (const auto& [name, value] : Colors) {
    if (value.empty()) {
      continue;
    }
    Result<SimpleColor> c = ParseHexColor(value);
    if (!c.ok()) {
      return c.error();
    }
    d.colors.insert_or_assign(LowerName(name), *c);
  }
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, &d.colors);
    if (!c.ok()) {
      return c.error();
    }
    d.bgCol = *c;
  }

  for (auto& [name, f] : Fonts) {
    f.description = this;
    if (Error e = f.validate()) {
      return e;
    }
  }

  if (TimestampFormat.empty() && context != nullptr) {
    TimestampFormat = context->timestampFormat;
  }

  if (Pages.empty()) {
    return msg::PagesMissing();
  }
  int highest = 0;
  std::map<int, const std::string*> keyOf;
  for (auto& [key, p] : Pages) {
    Result<int> n = pageNumber(key);
    if (!n.ok()) {
      return n.error();
    }
    // "1" and "01" name the same page: which of the two to print is no guess to make.
    auto [at, fresh] = keyOf.emplace(*n, &key);
    if (!fresh) {
      return msg::PageNumberTwice(*n, *at->second, key);
    }
    p.derived.number = *n;
    p.description = this;
    if (Error e = p.validate()) {
      return e;
    }
    highest = std::max(highest, *n);
  }
  d.pages.assign(static_cast<size_t>(highest), nullptr);
  for (auto& [n, key] : keyOf) {
    d.pages[static_cast<size_t>(n - 1)] = &Pages.at(*key);
  }

  if (Error e = ValidateSpacing(
          *this, {msg::BorderAndBorders, msg::MarginAndMargins, msg::PaddingAndPaddings})) {
    return e;
  }

  for (auto& [name, tb] : TextBoxPool) {
    tb.description = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  return {};
}

namespace {

template <class T, class Complete>
void inherit(NamedTable<T>& docTable, std::vector<PageDescription*>& pages,
             NamedTable<T>& (*pageTable)(PageDescription&),
             NamedTable<T>& (*contentTable)(Content&), Complete complete) {
  // Pages from the document.
  if (!docTable.empty()) {
    for (PageDescription* p : pages) {
      if (p == nullptr) {
        continue;
      }
      for (auto& [name, own] : pageTable(*p)) {
        auto it = docTable.find(name);
        if (it != docTable.end()) {
          complete(own, it->second);
        }
      }
    }
  }
  // Contents from what the page sees: its own entries over the document's.
  for (PageDescription* p : pages) {
    if (p == nullptr || !p->Content) {
      continue;
    }
    NamedTable<T>& own = contentTable(*p->Content);
    if (own.empty()) {
      continue;
    }
    NamedTable<T>& pt = pageTable(*p);
    for (auto& [name, entry] : own) {
      auto it = pt.find(name);
      if (it != pt.end()) {
        complete(entry, it->second);
        continue;
      }
      auto dt = docTable.find(name);
      if (dt != docTable.end()) {
        complete(entry, dt->second);
      }
    }
  }
}

} // namespace

void Description::calcInheritedAttrs() {
  // A document font named "$x" takes its name and the rest from the document font "x"; one
  // level deep, in name order.
  for (auto& [name, f] : Fonts) {
    if (!f.isReference()) {
      continue;
    }
    auto it = Fonts.find(std::string_view(f.Name).substr(1));
    if (it != Fonts.end() && &it->second != &f) {
      const FontDescription other = it->second;
      f.Name = other.Name;
      f.completeFrom(other);
    }
  }

  inherit<FontDescription>(
      Fonts, derived.pages,
      [](PageDescription& p) -> NamedTable<FontDescription>& { return p.Fonts; },
      [](Content& c) -> NamedTable<FontDescription>& { return c.Fonts; },
      [](FontDescription& own, const FontDescription& outer) { own.completeFrom(outer); });
  inherit<pagrino::Margin>(
      Margins, derived.pages,
      [](PageDescription& p) -> NamedTable<pagrino::Margin>& { return p.Margins; },
      [](Content& c) -> NamedTable<pagrino::Margin>& { return c.Margins; },
      [](pagrino::Margin& own, const pagrino::Margin& outer) { own.mergeIn(outer); });
  inherit<TextBox>(
      TextBoxPool, derived.pages,
      [](PageDescription& p) -> NamedTable<TextBox>& { return p.TextBoxPool; },
      [](Content& c) -> NamedTable<TextBox>& { return c.TextBoxPool; },
      [](TextBox& own, const TextBox& outer) { own.completeFrom(outer); });
}

Result<RenderedPages> Description::renderPages(ContentStreams* contents) {
  calcInheritedAttrs();
  RenderedPages out;
  out.pages.reserve(derived.pages.size());
  for (size_t i = 0; i < derived.pages.size(); ++i) {
    const int nr = static_cast<int>(i) + 1;
    PageDescription* rec = derived.pages[i];
    DrawnPage p;
    p.MediaBox = rec != nullptr ? rec->derived.mediaBox : derived.mediaBox;
    p.CropBox = rec != nullptr ? rec->derived.cropBox : derived.cropBox;
    std::optional<SimpleColor> bg = derived.bgCol;
    if (rec != nullptr && rec->derived.bgCol) {
      bg = rec->derived.bgCol;
    }
    if (bg) {
      FillRectNoBorder(p.Buf, p.CropBox, *bg);
    }
    if (rec != nullptr) {
      // No header or footer bands: the content area is the crop box.
      Content& c = *rec->Content;
      c.derived.area = p.CropBox;
      if (Error e = c.render(p, nr, out.fm)) {
        return e;
      }
    }
    if (contents != nullptr) {
      contents->drawn(std::move(p.Buf));
    }
    out.pages.push_back(std::move(p));
  }
  return out;
}

} // namespace pagrino
