/*
 * Draws form field frames as plain boxes and their labels as text boxes; drawContent paints the
 * content's own text boxes between the two.
 */
#include "composer/draw/drawFields.h"

#include "composer/draw/drawPage.h"
#include "composer/draw/drawShapes.h"

namespace pagrino {

void DrawFieldFrames(std::string& buf, const std::vector<ResolvedFieldFrame>& frames) {
  for (const ResolvedFieldFrame& f : frames) {
    DrawShape(buf, ResolvedBox{f.rect, f.bgCol, f.border, 0});
  }
}

Error DrawFieldLabels(std::vector<ResolvedTextBox>& labels, int pageNr, DrawnPage& p,
                      FontMap& docFm) {
  for (ResolvedTextBox& tb : labels) {
    // DrawTextBox moves the text out of the label, so each list can be drawn only once.
    if (Error e = DrawTextBox(tb, pageNr, p, docFm)) {
      return e;
    }
  }
  return {};
}

} // namespace pagrino
