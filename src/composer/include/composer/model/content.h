#pragma once

#include "composer/model/declarations.h"
#include "composer/model/fields.h"
#include "composer/model/guide.h"
#include "composer/model/imageBox.h"
#include "composer/model/region.h"
#include "composer/model/shapes.h"
#include "composer/model/table.h"
#include "composer/model/textBox.h"

#include <optional>
#include <vector>

namespace pagrino {

// What a page shows, as read.
struct Content : Declarations, FieldLists {
  std::vector<TextBox> TextBoxes; // "text", drawn in list order
  std::vector<Guide> Guides;
  std::vector<ImageBox> Images; // "image", drawn in list order under the text
  std::vector<Bar> Bars;        // "bar"
  std::vector<Box> Boxes;       // "box"
  // A content with regions holds nothing else but its declarations.
  std::optional<pagrino::Regions> Regions;
  // "fieldgroup"; the fields themselves are the lists of FieldLists, one per kind.
  std::vector<FieldGroup> FieldGroups;
  std::vector<Table> Tables; // "table", drawn in list order after the images
};

} // namespace pagrino
