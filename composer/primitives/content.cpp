/*
 * Checks the content of a page, finds the named resources it refers to and draws it. validate has
 * to run first: it parses the colours and gives the text boxes their links to the document and to
 * this content, which the lookups and the drawing follow. render then paints the background, the
 * text boxes in list order, and the outlines and guides on top. Box and BorderRect keep their
 * first result, so mediaBox must be set before either is called.
 */
#include "composer/primitives/content.h"

#include "composer/color/parseColor.h"
#include "composer/draw/draw.h"
#include "composer/primitives/page.h"
#include "composer/primitives/pdf.h"

namespace pagrino {

namespace {

// The result points into the table itself, so it is good only while that entry stays there.
template <class T> T* find(NamedTable<T>& table, std::string_view name) {
  auto it = table.find(name);
  return it == table.end() ? nullptr : &it->second;
}

} // namespace

Error Content::validate() {
  // Content without a page, or a page without a document, has no colour table; ParseColor then
  // gets a null table.
  PDF* doc = page != nullptr ? page->pdf : nullptr;
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, doc != nullptr ? &doc->colors : nullptr);
    if (!c.ok()) {
      return c.error();
    }
    bgCol = *c;
  }
  // Named fonts of the content are checked like those of the page, so that their colours are
  // parsed before any text box refers to them.
  for (auto& [name, f] : Fonts) {
    f.pdf = doc;
    if (Error e = f.validate()) {
      return e;
    }
  }
  if (Error e = ValidateMarginTables(Margin, Margins,
                                     "pagrino: Please supply either content \"margin\" or "
                                     "\"margins\"")) {
    return e;
  }
  // The pool is checked as fully as the drawn boxes because completeFrom copies parsed values,
  // such as bgCol and horAlign, out of these entries.
  for (auto& [name, tb] : TextBoxPool) {
    tb.pdf = doc;
    tb.content = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  for (TextBox& tb : TextBoxes) {
    tb.pdf = doc;
    tb.content = this;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  return {};
}

// The nearest declaration wins: a font "body" in this content hides one of that name on the page.
// The page and document tables are searched only from the outermost content, the one with no
// parent.
FormFont* Content::namedFont(std::string_view name) {
  for (Content* c = this; c != nullptr; c = c->parent) {
    if (FormFont* f = find(c->Fonts, name)) {
      return f;
    }
    if (c->parent == nullptr && c->page != nullptr) {
      if (FormFont* f = find(c->page->Fonts, name)) {
        return f;
      }
      if (c->page->pdf != nullptr) {
        return find(c->page->pdf->Fonts, name);
      }
    }
  }
  return nullptr;
}

// Searches in the same order as namedFont.
pagrino::Margin* Content::namedMargin(std::string_view name) {
  for (Content* c = this; c != nullptr; c = c->parent) {
    if (pagrino::Margin* m = find(c->Margins, name)) {
      return m;
    }
    if (c->parent == nullptr && c->page != nullptr) {
      if (pagrino::Margin* m = find(c->page->Margins, name)) {
        return m;
      }
      if (c->page->pdf != nullptr) {
        return find(c->page->pdf->Margins, name);
      }
    }
  }
  return nullptr;
}

// Searches in the same order as namedFont. The entry found is shared, so callers copy from it and
// leave it unchanged.
TextBox* Content::namedTextBox(std::string_view name) {
  for (Content* c = this; c != nullptr; c = c->parent) {
    if (TextBox* tb = find(c->TextBoxPool, name)) {
      return tb;
    }
    if (c->parent == nullptr && c->page != nullptr) {
      if (TextBox* tb = find(c->page->TextBoxPool, name)) {
        return tb;
      }
      if (c->page->pdf != nullptr) {
        return find(c->page->pdf->TextBoxPool, name);
      }
    }
  }
  return nullptr;
}

Rectangle Content::Box() {
  if (box) {
    return *box;
  }
  pagrino::Margin::Sides m;
  // The margin is looked up under the fixed name "margin", so an outer level can supply it. With
  // 10 on every side, an area of 0, 0, 595, 842 becomes 10, 10, 585, 832.
  if (const pagrino::Margin* named = namedMargin("margin")) {
    m = named->sides();
  }
  // Borders and paddings are not supported yet: both are 0.
  const Rectangle& a = mediaBox;
  box = Rect(a.LL.X + m.Left, a.LL.Y + m.Bottom, a.UR.X - m.Right, a.UR.Y - m.Top);
  return *box;
}

Rectangle Content::BorderRect() {
  if (borderRect) {
    return *borderRect;
  }
  double top = 0, right = 0, bottom = 0, left = 0;
  if (const pagrino::Margin* named = namedMargin("margin")) {
    top = named->Top;
    right = named->Right;
    bottom = named->Bottom;
    left = named->Left;
  }
  const double b = 0; // no border yet
  const Rectangle& a = mediaBox;
  // Half the border width comes off on each side, so the rectangle runs along the middle of the
  // border line. With b at 0 only the margin counts.
  borderRect = Rect(a.LL.X + left + b / 2, a.LL.Y + bottom + b / 2, a.UR.X - right - b / 2,
                    a.UR.Y - top - b / 2);
  return *borderRect;
}

Error Content::render(Page& p, int pageNr, FontMap& docFm) {
  // Painted first because later drawing in a content stream covers earlier drawing.
  if (bgCol) {
    FillRectNoBorder(p.Buf, BorderRect(), *bgCol);
  }
  if (Error e = renderTextBoxes(p, pageNr, docFm)) {
    return e;
  }
  renderBoxesAndGuides(p);
  return {};
}

Error Content::renderTextBoxes(Page& p, int pageNr, FontMap& docFm) {
  for (TextBox& tb : TextBoxes) {
    if (tb.Hide) {
      continue;
    }
    if (tb.isReference()) {
      // Drops the leading "$", so "$title" looks up "title".
      const std::string_view name = std::string_view(tb.Name).substr(1);
      const TextBox* named = namedTextBox(name);
      if (named == nullptr) {
        return Error::msg("pagrino: unknown named text " + std::string(name));
      }
      // Fills only what this box left unset, and does so before render, which needs the font and
      // position in place.
      tb.completeFrom(*named);
    }
    if (Error e = tb.render(p, pageNr, docFm)) {
      return e;
    }
  }
  return {};
}

void Content::renderBoxesAndGuides(Page& p) {
  const PDF* doc = page != nullptr ? page->pdf : nullptr;
  if (doc == nullptr) {
    return;
  }
  // Green outlines the whole content area and red the part left inside the margin.
  if (doc->ContentBox) {
    DrawRect(p.Buf, mediaBox, Green, std::nullopt, 0);
    DrawRect(p.Buf, Box(), Red, std::nullopt, 0);
  }
  if (!doc->Guides) {
    return;
  }
  const Rectangle b = Box();
  for (const Guide& g : Guides) {
    g.render(p.Buf, b, *doc);
  }
}

} // namespace pagrino
