#pragma once

#include "base/error.h"
#include "composer/images/imageObjects.h"
#include "composer/layout/drawnPage.h"
#include "composer/resolve/resolvedPage.h"
#include "pdf/document.h"

#include <string>

// The drawing of a description's images and of the header and footer bands.
namespace pagrino {

// The images of one run: each file read and its object made once in the document.
struct RunImages {
  pdf::Document* doc = nullptr; // where the objects go; images fail without one
  std::string folder;           // relative sources are found here; empty: the current folder
  DocumentImages images;
};

// Shows the image on the page: its file's object is made the first time the run shows it.
[[nodiscard]] Error DrawPlacedImage(const ResolvedImage& im, RunImages* run, DrawnPage& p);

// Fills the band's background and writes its text, aligned within the band and centred
// vertically; a text that does not fit the band fails.
[[nodiscard]] Error DrawBand(ResolvedBand& band, int pageNr, DrawnPage& p, FontMap& docFm);

} // namespace pagrino
