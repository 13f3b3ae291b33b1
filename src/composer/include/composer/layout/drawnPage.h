#pragma once

#include "composer/pageFonts/fontResources.h"
#include "composer/values/geometry.h"
#include "pdf/document.h"

#include <map>
#include <string>
#include <vector>

namespace pagrino {

// One drawn page, between drawing and its page objects.
struct DrawnPage {
  Rectangle MediaBox;
  Rectangle CropBox;
  FontMap Fm;      // the fonts its content stream uses
  std::string Buf; // the content stream text
  // The images it shows: resource name to the document's image object.
  std::map<std::string, pdf::Ref> Im;
  // Characters a font could not show, one line per text box, until the run takes them.
  std::vector<std::string> Warnings;
  // What the run tells of that leaves the page as written (the built-in font drawn from the
  // program's own copy), until the run takes them.
  std::vector<std::string> Notes;
};

} // namespace pagrino
