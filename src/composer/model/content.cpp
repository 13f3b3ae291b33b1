/*
 * Checks a content, finds its named resources and draws it. validate has to run before render: it
 * parses the background colour into derived and gives the text boxes their links to the document
 * and this content. Rendering paints the background, then the text boxes, then the optional
 * outlines and guides. The rectangles are computed from derived.area on first use and kept, so the
 * area must be set by then.
 */
#include "composer/model/content.h"

#include "composer/layout/draw.h"
#include "composer/messages.h"
#include "composer/model/description.h"
#include "composer/model/pageDescription.h"
#include "composer/values/parseColor.h"

namespace pagrino {

namespace {

// The result points into the table itself, not to a copy; nullptr tells lookup to try the next
// table.
template <class T> T* find(NamedTable<T>& table, std::string_view name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

} // namespace

// Stops at the first error. Without a page or a document the links are set to null and the checks
// still run.
Error Content::validate() {
  Description* doc = page != nullptr ? page->description : nullptr;
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, doc != nullptr ? &doc->derived.colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    derived.bgCol = *c;
  }
  // Named fonts of the content are checked like those of the page, so that their colours are
  // parsed before any text box refers to them.
  for (auto& [name, f] : Fonts) {
    f.description = doc;
    if (Error e = f.validate()) {
      return e;
    }
  }
  if (Error e = ValidateSpacing(*this, {msg::ContentBorderAndBorders, msg::ContentMarginAndMargins,
                                        msg::ContentPaddingAndPaddings})) {
    return e;
  }
  for (auto& [name, tb] : TextBoxPool) {
    tb.description = doc;
    // Stores the address of this content, so it must not move while its text boxes are in use.
    tb.content = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  for (TextBox& tb : TextBoxes) {
    tb.description = doc;
    tb.content = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  return {};
}

namespace {

// A named resource as a content sees it: its own table, then its page's, then the document's.
template <class T>
T* lookup(Content& c, NamedTable<T> Content::*own, NamedTable<T> PageDescription::*page,
          NamedTable<T> Description::*doc, std::string_view name) {
  // The nearest table wins: a content's own font "body" hides one of that name on its page or in
  // the document.
  if (T* v = find(c.*own, name)) {
    return v;
  }
  if (c.page == nullptr) {
    return nullptr;
  }
  if (T* v = find(c.page->*page, name)) {
    return v;
  }
  return c.page->description != nullptr ? find(c.page->description->*doc, name) : nullptr;
}

} // namespace

FontDescription* Content::namedFont(std::string_view name) {
  return lookup(*this, &Content::Fonts, &PageDescription::Fonts, &Description::Fonts, name);
}

pagrino::Margin* Content::namedMargin(std::string_view name) {
  return lookup(*this, &Content::Margins, &PageDescription::Margins, &Description::Margins, name);
}

TextBox* Content::namedTextBox(std::string_view name) {
  return lookup(*this, &Content::TextBoxPool, &PageDescription::TextBoxPool,
                &Description::TextBoxPool, name);
}

// Insets the area by the margin named "margin", if one is found. An area from 0,0 to 200,100 with
// 10 on each side gives 10,10 to 190,90. Later changes to area or margin do not reach the kept
// result.
Rectangle Content::box() {
  if (derived.box) {
    return *derived.box;
  }
  pagrino::Margin::Sides m;
  if (const pagrino::Margin* named = namedMargin("margin")) {
    m = named->sides();
  }
  // Borders and paddings are not supported yet: both are 0.
  const Rectangle& a = derived.area;
  derived.box = Rect(a.LL.X + m.Left, a.LL.Y + m.Bottom, a.UR.X - m.Right, a.UR.Y - m.Top);
  return *derived.box;
}

// Moves each side in by the margin and half the border width; with b at 0 only the margin counts.
Rectangle Content::borderRect() {
  if (derived.borderRect) {
    return *derived.borderRect;
  }
  double top = 0, right = 0, bottom = 0, left = 0;
  if (const pagrino::Margin* named = namedMargin("margin")) {
    top = named->Top;
    right = named->Right;
    bottom = named->Bottom;
    left = named->Left;
  }
  const double b = 0; // no border yet
  const Rectangle& a = derived.area;
  derived.borderRect = Rect(a.LL.X + left + b / 2, a.LL.Y + bottom + b / 2, a.UR.X - right - b / 2,
                            a.UR.Y - top - b / 2);
  return *derived.borderRect;
}

Error Content::render(DrawnPage& p, int pageNr, FontMap& docFm) {
  // Painted first, because later drawing in a PDF covers what lies below.
  if (derived.bgCol) {
    FillRectNoBorder(p.Buf, borderRect(), *derived.bgCol);
  }
  if (Error e = renderTextBoxes(p, pageNr, docFm)) {
    return e;
  }
  renderBoxesAndGuides(p);
  return {};
}

Error Content::renderTextBoxes(DrawnPage& p, int pageNr, FontMap& docFm) {
  for (TextBox& tb : TextBoxes) {
    // Comes before the lookup, so a hidden box with an unknown name raises no error.
    if (tb.Hide) {
      continue;
    }
    if (tb.isReference()) {
      // Drops the reference mark. The view borrows tb.Name, so it is not used after completeFrom,
      // which alters tb.
      const std::string_view name = std::string_view(tb.Name).substr(1);
      const TextBox* named = namedTextBox(name);
      if (named == nullptr) {
        return msg::UnknownNamedText(name);
      }
      tb.completeFrom(*named);
    }
    if (Error e = tb.render(p, pageNr, docFm)) {
      return e;
    }
  }
  return {};
}

void Content::renderBoxesAndGuides(DrawnPage& p) {
  const Description* doc = page != nullptr ? page->description : nullptr;
  if (doc == nullptr) {
    return;
  }
  if (doc->ContentBox) {
    DrawRect(p.Buf, derived.area, Green, std::nullopt, 0);
    DrawRect(p.Buf, box(), Red, std::nullopt, 0);
  }
  if (!doc->Guides) {
    return;
  }
  // Guides are placed relative to the inner box, not to the whole area.
  const Rectangle b = box();
  for (const Guide& g : Guides) {
    g.render(p.Buf, b, doc->derived.origin);
  }
}

} // namespace pagrino
