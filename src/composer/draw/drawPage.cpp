#include "composer/draw/drawPage.h"

#include "composer/draw/drawShapes.h"
#include "composer/draw/drawTables.h"

#include "composer/layout/draw.h"
#include "composer/layout/textLayout.h"
#include "composer/messages.h"

namespace pagrino {
namespace {

Error drawTextBox(ResolvedTextBox& tb, int pageNr, DrawnPage& p, FontMap& docFm) {
  const ResolvedFont& f = tb.Font;
  if (!f.warning.empty()) {
    p.Notes.push_back(f.warning);
  }
  if (f.User) {
    if (Error e = OpenUserFont(f.Name, f.Lang, f.User, docFm)) {
      return e;
    }
  }
  TextDescriptor td;
  td.Place = std::move(tb.Place);
  td.Text = std::move(tb.Text);
  td.FontKey = IdForFontName(f.Name, f.Lang, p.Fm, docFm);
  td.UserFont = p.Fm[f.Name].User.get();
  td.Lang = f.Lang;
  td.Dx = tb.Dx;
  td.Dy = tb.Dy;
  td.HAlign = tb.HAlign;
  td.FontName = f.Name;
  td.FontSize = f.Size;
  td.Rotation = tb.Rotation;
  td.RTL = tb.RTL;
  td.StrokeCol = f.Color;
  td.FillCol = f.Color;
  td.BackgroundCol = tb.BackgroundCol;
  td.MTop = tb.Padding.Top;
  td.MRight = tb.Padding.Right;
  td.MBot = tb.Padding.Bottom;
  td.MLeft = tb.Padding.Left;
  if (tb.Border) {
    td.BorderWidth = tb.Border->Width;
    td.BorderCol = tb.Border->Color;
    td.BorderStyle = tb.Border->Join;
  }
  if (tb.drawingAids) {
    td.ShowPosition = true;
    td.HairCross = true;
    td.ShowLineBB = true;
  }

  std::vector<char32_t> missing;
  td.MissingChars = &missing;
  Result<Rectangle> r = [&] {
    if (tb.anchored) {
      return WriteMultiLineAnchored(p.Buf, tb.area, tb.anchor, td, p.CropBox);
    }
    td.X = tb.position.X;
    td.Y = tb.position.Y;
    return WriteColumn(p.Buf, tb.area, tb.Width, td);
  }();
  if (!r.ok()) {
    return r.error();
  }
  // Once per text box: the characters that did not come out as written.
  if (!missing.empty()) {
    p.Warnings.push_back(msg::CannotShow(pageNr, td.FontName, missing));
  }
  return {};
}

// What a page and a continuation page share: the background, the bands and the content's
// background under what the content draws (drawContent), its border, outlines and guides
// over it.
template <class F>
Result<DrawnPage> drawFramed(ResolvedPage& page, FontMap& docFm, const F& drawContent) {
  DrawnPage p;
  p.MediaBox = page.MediaBox;
  p.CropBox = page.CropBox;
  if (page.background) {
    FillRectNoBorder(p.Buf, p.CropBox, *page.background);
  }
  if (!page.hasContent) {
    return p;
  }
  for (std::optional<ResolvedBand>* band : {&page.header, &page.footer}) {
    if (*band) {
      if (Error e = DrawBand(**band, page.number, p, docFm)) {
        return e;
      }
    }
  }
  if (page.contentBackground) {
    FillRectNoBorder(p.Buf, page.borderRect, *page.contentBackground);
  }
  if (Error e = drawContent(p)) {
    return e;
  }
  // The frame's border over what the content holds.
  if (page.border) {
    DrawRect(p.Buf, page.borderRect, page.border->Color, page.border->Join, page.border->Width);
  }
  // Outlines and guides lie on top of everything else.
  if (page.outlines) {
    DrawRect(p.Buf, page.area, Green, std::nullopt, 0);
    DrawRect(p.Buf, page.box, Red, std::nullopt, 0);
  }
  for (const Point& g : page.guides) {
    DrawHairCross(p.Buf, page.box, g.X, g.Y);
  }
  return p;
}

} // namespace

Result<DrawnPage> DrawPage(ResolvedPage page, FontMap& docFm, RunImages* images,
                           TableContinuations* continuing) {
  return drawFramed(page, docFm, [&](DrawnPage& p) -> Error {
    for (const ResolvedBar& bar : page.bars) {
      DrawBar(p.Buf, bar);
    }
    for (const ResolvedBox& shape : page.shapes) {
      DrawShape(p.Buf, shape);
    }
    // Pictures lie under the text, so that a text box can be written over a logo or a
    // letterhead.
    for (const ResolvedImage& im : page.images) {
      if (Error e = DrawPlacedImage(im, images, p)) {
        return e;
      }
    }
    if (Error e = DrawTables(page.tables, page.number,
                             PrintedNumbers{page.printedNumber, page.printedCount}, p, docFm,
                             continuing)) {
      return e;
    }
    for (ResolvedTextBox& tb : page.textBoxes) {
      if (Error e = drawTextBox(tb, page.number, p, docFm)) {
        return e;
      }
    }
    return page.failure;
  });
}

Result<DrawnPage> DrawContinuationPage(ResolvedPage page, TableRun& table, FontMap& docFm) {
  return drawFramed(page, docFm, [&](DrawnPage& p) {
    return table.drawNext(p, page.number, PrintedNumbers{page.printedNumber, page.printedCount},
                          docFm);
  });
}

} // namespace pagrino
