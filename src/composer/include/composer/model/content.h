#pragma once

#include "composer/model/declarations.h"
#include "composer/model/guide.h"
#include "composer/model/imageBox.h"
#include "composer/model/shapes.h"
#include "composer/model/table.h"
#include "composer/model/textBox.h"

#include <vector>

namespace pagrino {

// What a page shows, as read.
struct Content : Declarations {
  std::vector<TextBox> TextBoxes; // "text", drawn in list order
  std::vector<Guide> Guides;
  std::vector<ImageBox> Images; // "image", drawn in list order under the text
  std::vector<Bar> Bars;        // "bar"
  std::vector<Box> Boxes;       // "box"
  std::vector<Table> Tables;    // "table", drawn in list order after the images
};

} // namespace pagrino
