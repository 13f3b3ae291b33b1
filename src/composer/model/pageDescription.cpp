/*
 * Checks one page and derives its boxes and background. The boxes start as the document's and
 * colour names are looked up in its table, so Description::validate() fills both before it
 * validates pages.
 */
#include "composer/model/pageDescription.h"

#include "composer/messages.h"
#include "composer/model/description.h"
#include "composer/values/cropBox.h"
#include "composer/values/paper.h"
#include "composer/values/parseColor.h"

namespace pagrino {

Error PageDescription::validate() {
  Derived& d = derived;
  d.mediaBox = description->derived.mediaBox;
  d.cropBox = description->derived.cropBox;
  if (Error e = ApplyPageBoxes(Paper, Crop, d.mediaBox, d.cropBox)) {
    return e;
  }
  if (Error e = CheckPageBoxes(d.mediaBox, d.cropBox)) {
    return e;
  }
  if (!BgCol.empty()) {
    Result<SimpleColor> c = ParseColor(BgCol, &description->derived.colors);
    if (!c.ok()) {
      return c.error();
    }
    d.bgCol = *c;
  }
  for (auto& [name, f] : Fonts) {
    // Set before validate(), which looks colour names up through this pointer.
    f.description = description;
    if (Error e = f.validate()) {
      return e;
    }
  }
  if (Error e = ValidateSpacing(*this, {msg::PageBorderAndBorders, msg::PageMarginAndMargins,
                                        msg::PagePaddingAndPaddings})) {
    return e;
  }
  for (auto& [name, tb] : TextBoxPool) {
    tb.description = description;
    if (Error e = tb.validate()) {
      return e;
    }
  }
  // renderPages() dereferences Content on each page it finds in the list, so a page without it has
  // to fail here.
  if (!Content) {
    return msg::PageContentMissing();
  }
  Content->page = this;
  return Content->validate();
}

} // namespace pagrino
