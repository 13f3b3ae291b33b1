/*
 * Checks the whole description, passes named fonts, margins and text boxes down to the inner
 * levels, and draws the pages. Validate must succeed before RenderPages, which calls
 * calcInheritedAttrs itself before drawing. Validate also builds the list of pages by number,
 * whose pointers lead into Pages, so that map must keep its entries from then on. RenderPages
 * returns the drawn pages with one font map that they share.
 */
#include "composer/primitives/pdf.h"

#include "composer/draw/draw.h"
#include "composer/types/box.h"
#include "composer/types/names.h"
#include "composer/types/number.h"
#include "composer/types/paper.h"

#include <charconv>

namespace pagrino {

namespace {

// The number of a page key, or an error for a key that is no decimal integer or exceeds the
// limit. Numbers below 1 are valid keys but name no page.
Result<int> pageNumber(const std::string& key) {
  if (!IsDecimalInteger(key)) {
    return Error::msg("pagrino: invalid page number: " + key);
  }
  std::string_view digits = key;
  bool negative = false;
  // The sign is taken off by hand because std::from_chars accepts no leading plus.
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  // At least one digit stays: "007" becomes "7" and "000" becomes "0".
  while (digits.size() > 1 && digits[0] == '0') {
    digits.remove_prefix(1);
  }
  // A negative key names no page whatever its size, so it becomes 0 without a look at the limit.
  if (negative) {
    return 0;
  }
  int n = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Digits too long for an int fail through ec, while 100001 still parses and fails on the limit.
  if (ec != std::errc() || ptr != digits.data() + digits.size() || n > MaxPageNumber) {
    // A huge number would make a page list of that length.
    return Error::msg("pagrino: page number " + key + " exceeds the limit of 100000");
  }
  return n;
}

} // namespace

Error PDF::Validate() {
  // Page boundaries.
  mediaBox = Rect(0, 0, 595, 842);
  if (!Paper.empty()) {
    Result<Dim> d = ParsePageFormat(Paper);
    if (!d.ok()) {
      return d.error();
    }
    mediaBox = Rect(0, 0, d->Width, d->Height);
  }
  // Without "crop" the visible part is the whole page.
  cropBox = mediaBox;
  if (!Crop.empty()) {
    if (Error e = ApplyCropSpec(Crop, mediaBox, cropBox)) {
      return e;
    }
  }

  // Origin.
  origin = Corner::LowerLeft;
  if (!Origin.empty()) {
    Result<Corner> c = ParseOrigin(Origin);
    if (!c.ok()) {
      return c.error();
    }
    origin = *c;
  }

  // Colours: the table first, so that every later colour text can refer to it.
  for (const auto& [name, value] : Colors) {
    // A colour with an empty value is left out of the table and is no error.
    if (value.empty()) {
      continue;
    }
    Result<SimpleColor> c = ParseHexColor(value);
    if (!c.ok()) {
      return c.error();
    }
    // Names that LowerName maps to the same key share one entry, and the last in map order wins.
    colors.insert_or_assign(LowerName(name), *c);
  }
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, &colors);
    if (!c.ok()) {
      return c.error();
    }
    bgCol = *c;
  }

  for (auto& [name, f] : Fonts) {
    // Set before validate, which reads the colour table through this link.
    f.pdf = this;
    if (Error e = f.validate()) {
      return e;
    }
  }

  // The configuration only fills formats that the description left empty.
  if (Conf != nullptr) {
    if (TimestampFormat.empty()) {
      TimestampFormat = Conf->TimestampFormat;
    }
    if (DateFormat.empty()) {
      DateFormat = Conf->DateFormat;
    }
  }

  if (Pages.empty()) {
    return Error::msg("pagrino: Please supply \"pages\"");
  }
  int highest = 0;
  std::vector<std::pair<int, PDFPage*>> numbered;
  numbered.reserve(Pages.size());
  for (auto& [key, p] : Pages) {
    Result<int> n = pageNumber(key);
    if (!n.ok()) {
      return n.error();
    }
    p.number = *n;
    p.pdf = this;
    if (Error e = p.validate()) {
      return e;
    }
    highest = std::max(highest, *n);
    // A std::map does not move its elements, so this address stays good while the entry exists.
    numbered.emplace_back(*n, &p);
  }
  pages.assign(static_cast<size_t>(highest), nullptr);
  for (auto& [n, p] : numbered) {
    // Keys "1" and "4" give a list of four with nullptr at positions 1 and 2. Numbers below 1 get
    // no place.
    if (n >= 1) {
      pages[static_cast<size_t>(n - 1)] = p;
    }
  }

  if (Error e = ValidateMarginTables(Margin, Margins,
                                     "pagrino: Please supply either \"margin\" or \"margins\"")) {
    return e;
  }

  for (auto& [name, tb] : TextBoxPool) {
    tb.pdf = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  return {};
}

namespace {

// Completes entries that an inner level already declares; it adds no new names. The document
// completes the pages first, so a content entry then takes both from one page entry. If content
// sets size 12, the page Helvetica at 10 and the document a red colour, the content's font ends as
// Helvetica, 12, red.
template <class T, class Complete>
void inherit(NamedTable<T>& docTable, std::vector<PDFPage*>& pages,
             NamedTable<T>& (*pageTable)(PDFPage&), NamedTable<T>& (*contentTable)(Content&),
             Complete complete) {
  // Pages from the document.
  if (!docTable.empty()) {
    for (PDFPage* p : pages) {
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
  for (PDFPage* p : pages) {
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
      // Reached only when the page has no entry of this name; a page entry already holds the
      // document's values.
      auto dt = docTable.find(name);
      if (dt != docTable.end()) {
        complete(entry, dt->second);
      }
    }
  }
}

} // namespace

void PDF::calcInheritedAttrs() {
  // A document font named "$x" takes its name and the rest from the document font "x"; one
  // level deep, in name order.
  for (auto& [name, f] : Fonts) {
    if (!f.isReference()) {
      continue;
    }
    auto it = Fonts.find(std::string_view(f.Name).substr(1));
    // A font that refers to itself is left as it is.
    if (it != Fonts.end() && &it->second != &f) {
      const FormFont other = it->second;
      // Assigned directly because completeFrom keeps a name that is not empty, and "$x" is not
      // empty.
      f.Name = other.Name;
      f.completeFrom(other);
    }
  }

  // Runs after the loop above so that pages inherit document fonts whose references have been
  // replaced.
  inherit<FormFont>(
      Fonts, pages, [](PDFPage& p) -> NamedTable<FormFont>& { return p.Fonts; },
      [](Content& c) -> NamedTable<FormFont>& { return c.Fonts; },
      [](FormFont& own, const FormFont& outer) { own.completeFrom(outer); });
  inherit<pagrino::Margin>(
      Margins, pages, [](PDFPage& p) -> NamedTable<pagrino::Margin>& { return p.Margins; },
      [](Content& c) -> NamedTable<pagrino::Margin>& { return c.Margins; },
      [](pagrino::Margin& own, const pagrino::Margin& outer) { own.mergeIn(outer); });
  inherit<TextBox>(
      TextBoxPool, pages, [](PDFPage& p) -> NamedTable<TextBox>& { return p.TextBoxPool; },
      [](Content& c) -> NamedTable<TextBox>& { return c.TextBoxPool; },
      [](TextBox& own, const TextBox& outer) { own.completeFrom(outer); });
}

Result<RenderedPages> PDF::RenderPages() {
  calcInheritedAttrs();
  RenderedPages out;
  out.pages.reserve(pages.size());
  const int existing = XRefTable != nullptr ? XRefTable->pageCount : 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int nr = static_cast<int>(i) + 1;
    PDFPage* rec = pages[i];
    // A number the description skips stays absent if the document has that page, and otherwise
    // becomes a page without content. With one existing page and only key "3", page 1 is absent,
    // page 2 has no content and page 3 is drawn.
    if (rec == nullptr && existing >= nr) {
      out.pages.emplace_back(std::nullopt);
      continue;
    }
    Page p;
    p.MediaBox = rec != nullptr ? rec->mediaBox : mediaBox;
    p.CropBox = rec != nullptr ? rec->cropBox : cropBox;
    std::optional<SimpleColor> bg = bgCol;
    // The page's own background replaces the document's.
    if (rec != nullptr && rec->bgCol) {
      bg = rec->bgCol;
    }
    if (bg) {
      FillRectNoBorder(p.Buf, p.CropBox, *bg);
    }
    if (rec != nullptr) {
      // No header or footer bands: the content area is the crop box.
      Content& c = *rec->Content;
      // Must come before render, which computes the content's boxes from it and keeps them.
      c.mediaBox = p.CropBox;
      if (Error e = c.render(p, nr, out.fm)) {
        return e;
      }
    }
    out.pages.emplace_back(std::move(p));
  }
  return out;
}

} // namespace pagrino
