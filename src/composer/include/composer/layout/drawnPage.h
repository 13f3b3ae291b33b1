#pragma once

#include "composer/fonts/fontResources.h"
#include "composer/values/geometry.h"

#include <string>

namespace pagrino {

// One drawn page, between drawing and its page objects.
struct DrawnPage {
  Rectangle MediaBox;
  Rectangle CropBox;
  FontMap Fm;      // the fonts its content stream uses
  std::string Buf; // the content stream text
};

} // namespace pagrino
