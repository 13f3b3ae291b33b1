#include "composer/draw/drawPage.h"

#include "composer/draw/drawFields.h"
#include "composer/draw/drawShapes.h"
#include "composer/draw/drawTables.h"

#include "composer/layout/draw.h"
#include "composer/layout/textLayout.h"
#include "composer/messages.h"

#include <functional>

namespace pagrino {

Error DrawTextBox(ResolvedTextBox& tb, int pageNr, DrawnPage& p, FontMap& docFm) {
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
    td.VAlign = tb.VAlign;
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

namespace {

// Draws the tables of a content at their place in the order of drawing.
using DrawTablesHere = std::function<Error(std::vector<ResolvedTable>& tables, DrawnPage& p)>;

// One content in the agreed order: its background, bars, simple boxes, images, tables,
// field-group frames, text boxes, field labels, a region's parts and their divider, its
// border, then its drawing aids. A region's part draws its tables with no continuation: they
// must fit their part.
Error drawContent(ResolvedContent& c, int pageNr, PrintedNumbers printed, bool outlines,
                  DrawnPage& p, FontMap& docFm, RunImages* images, const DrawTablesHere& tables) {
  if (c.contentBackground) {
    FillRectNoBorder(p.Buf, c.borderRect, *c.contentBackground);
  }
  for (const ResolvedBar& bar : c.bars) {
    DrawBar(p.Buf, bar);
  }
  for (const ResolvedBox& shape : c.shapes) {
    DrawShape(p.Buf, shape);
  }
  // Pictures lie under the text, so that a text box can be written over a logo or a
  // letterhead.
  for (const ResolvedImage& im : c.images) {
    if (Error e = DrawPlacedImage(im, images, p)) {
      return e;
    }
  }
  if (Error e = tables(c.tables, p)) {
    return e;
  }
  DrawFieldFrames(p.Buf, c.form.frames);
  for (ResolvedTextBox& tb : c.textBoxes) {
    if (Error e = DrawTextBox(tb, pageNr, p, docFm)) {
      return e;
    }
  }
  if (Error e = DrawFieldLabels(c.form.labels, pageNr, p, docFm)) {
    return e;
  }
  const DrawTablesHere fitting = [&](std::vector<ResolvedTable>& t, DrawnPage& page) {
    return DrawTables(t, pageNr, printed, page, docFm, nullptr);
  };
  for (ResolvedContent& part : c.parts) {
    if (Error e = drawContent(part, pageNr, printed, outlines, p, docFm, images, fitting)) {
      return e;
    }
  }
  if (c.divider) {
    DrawBar(p.Buf, *c.divider);
  }
  // The frame's border over what the content holds.
  if (c.border) {
    DrawRect(p.Buf, c.borderRect, c.border->Color, c.border->Join, c.border->Width);
  }
  // Outlines and guides lie on top of what the content holds.
  if (outlines) {
    DrawRect(p.Buf, c.area, Green, std::nullopt, 0);
    DrawRect(p.Buf, c.box, Red, std::nullopt, 0);
  }
  for (const Point& g : c.guides) {
    DrawHairCross(p.Buf, c.box, g.X, g.Y);
  }
  return {};
}

// What a page and a continuation page share: the background and the bands, then the page's
// content, whose tables are drawn by tables.
Result<DrawnPage> drawPage(ResolvedPage& page, FontMap& docFm, RunImages* images,
                           const DrawTablesHere& tables) {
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
  const PrintedNumbers printed{page.printedNumber, page.printedCount};
  if (Error e = drawContent(page, page.number, printed, page.outlines, p, docFm, images, tables)) {
    return e;
  }
  // What the resolver could not resolve comes after everything before it on the page.
  if (page.failure) {
    return page.failure;
  }
  return p;
}

} // namespace

Result<DrawnPage> DrawPage(ResolvedPage page, FontMap& docFm, RunImages* images,
                           TableContinuations* continuing) {
  const PrintedNumbers printed{page.printedNumber, page.printedCount};
  return drawPage(page, docFm, images, [&](std::vector<ResolvedTable>& tables, DrawnPage& p) {
    return DrawTables(tables, page.number, printed, p, docFm, continuing);
  });
}

Result<DrawnPage> DrawContinuationPage(ResolvedPage page, TableRun& table, FontMap& docFm) {
  const PrintedNumbers printed{page.printedNumber, page.printedCount};
  return drawPage(page, docFm, nullptr, [&](std::vector<ResolvedTable>&, DrawnPage& p) {
    return table.drawNext(p, page.number, printed, docFm);
  });
}

} // namespace pagrino
