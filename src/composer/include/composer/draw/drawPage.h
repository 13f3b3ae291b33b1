#pragma once

#include "base/error.h"
#include "composer/draw/drawImages.h"
#include "composer/draw/drawTables.h"
#include "composer/layout/drawnPage.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/resolve/resolvedPage.h"

// The draw step: a resolved page becomes a drawn page (its content stream text and fonts).
namespace pagrino {

// Draws the page: background, header and footer bands, content background, bars, simple
// boxes, images, tables, field groups' frames, text boxes, field labels, the content's border,
// outlines and guides, in that order. Fonts go into the page's font map and into docFm, the
// run's, where an installed font is opened once for the run; images are made once for the run
// in images (a page with images fails without it). Tables that go on past the page are handed
// to continuing, whose counts say how many pages each takes; without it a table that does not
// fit its area fails. The page is taken by value: its texts move into the drawing. The form
// fields' widgets are not drawn here: they are annotations of the page.
[[nodiscard]] Result<DrawnPage> DrawPage(ResolvedPage page, FontMap& docFm,
                                         RunImages* images = nullptr,
                                         TableContinuations* continuing = nullptr);
// Draws a continuation page of a table: the page's background, bands, content background,
// the table's next part, the content's border and outlines.
[[nodiscard]] Result<DrawnPage> DrawContinuationPage(ResolvedPage page, TableRun& table,
                                                     FontMap& docFm);

// One text box, written into the drawn page: its background, border, lines and drawing aids.
// Its fonts go into the page's and the run's font maps as DrawPage's do.
[[nodiscard]] Error DrawTextBox(ResolvedTextBox& tb, int pageNr, DrawnPage& p, FontMap& docFm);

} // namespace pagrino
