/*
 * Checks one page and derives its boxes and background colour. The document must have set pdf and
 * finished its own boxes and colour table, because validate starts from them.
 */
#include "composer/primitives/page.h"

#include "composer/color/parseColor.h"
#include "composer/primitives/pdf.h"
#include "composer/types/box.h"
#include "composer/types/paper.h"

namespace pagrino {

Error PDFPage::validate() {
  mediaBox = pdf->mediaBox;
  cropBox = pdf->cropBox;
  if (!Paper.empty()) {
    Result<Dim> d = ParsePageFormat(Paper);
    if (!d.ok()) {
      return d.error();
    }
    mediaBox = Rect(0, 0, d->Width, d->Height);
    // A paper of its own also drops the document's crop box; only the page's own "crop" can narrow
    // the new one.
    cropBox = mediaBox;
  }
  if (!Crop.empty()) {
    if (Error e = ApplyCropSpec(Crop, mediaBox, cropBox)) {
      return e;
    }
  }
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, &pdf->colors);
    if (!c.ok()) {
      return c.error();
    }
    bgCol = *c;
  }
  for (auto& [name, f] : Fonts) {
    f.pdf = pdf;
    if (Error e = f.validate()) {
      return e;
    }
  }
  if (Error e = ValidateMarginTables(Margin, Margins,
                                     "pagrino: Please supply either page \"margin\" or "
                                     "\"margins\"")) {
    return e;
  }
  for (auto& [name, tb] : TextBoxPool) {
    tb.pdf = pdf;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  if (!Content) {
    return Error::msg("pagrino: Please supply page \"content\"");
  }
  // The link must be in place before the content is checked, as that check reaches the document
  // through it. It also means this record must not move afterwards.
  Content->page = this;
  return Content->validate();
}

} // namespace pagrino
