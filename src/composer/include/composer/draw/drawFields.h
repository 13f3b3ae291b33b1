#pragma once

#include "base/error.h"
#include "composer/layout/drawnPage.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/resolve/resolvedPage.h"

#include <string>
#include <vector>

// The drawers of what form fields put on the page itself: the field groups' frames, and the
// labels, titles and button captions. The widgets are annotations above the page.
namespace pagrino {

// Each frame: its background, then its border stroked inside its rectangle.
void DrawFieldFrames(std::string& buf, const std::vector<ResolvedFieldFrame>& frames);
// The texts as text boxes, in order; they are moved into the drawing.
[[nodiscard]] Error DrawFieldLabels(std::vector<ResolvedTextBox>& labels, int pageNr, DrawnPage& p,
                                    FontMap& docFm);

} // namespace pagrino
