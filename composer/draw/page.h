#pragma once

#include "composer/font/fontMap.h"
#include "composer/types/geometry.h"
#include "output/pdf/object.h"

#include <map>
#include <string>
#include <vector>

namespace pagrino {

// One drawn page, between drawing and its page objects.
struct Page {
  Rectangle MediaBox;
  Rectangle CropBox;
  FontMap Fm;
  std::map<std::string, pdf::Ref> Im; // images; unused so far
  std::vector<pdf::Object> Annots;    // unused so far
  std::string Buf;                    // the content stream text
  std::vector<pdf::Object> Fields;    // unused so far
};

} // namespace pagrino
