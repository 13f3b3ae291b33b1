#pragma once

#include "composer/model/fields.h"
#include "composer/model/fontDescription.h"
#include "composer/model/frame.h"
#include "composer/model/heldRecord.h"
#include "composer/model/imageBox.h"
#include "composer/model/margin.h"
#include "composer/model/namedTable.h"
#include "composer/model/shapes.h"
#include "composer/model/table.h"
#include "composer/model/textBox.h"

#include <optional>
#include <string>

namespace pagrino {

// What the document, a page and a content each declare, as read: named resources that the
// levels below inherit, the spacing of the level's content area and its background.
struct Declarations {
  NamedTable<FontDescription> Fonts;
  HeldRecord<pagrino::Border> Border;
  NamedTable<pagrino::Border> Borders;
  HeldRecord<pagrino::Margin> Margin;
  NamedTable<pagrino::Margin> Margins;
  HeldRecord<pagrino::Padding> Padding;
  NamedTable<pagrino::Padding> Paddings;
  NamedTable<TextBox> TextBoxPool;  // "texts"
  NamedTable<ImageBox> ImagePool;   // "images"
  NamedTable<pagrino::Box> BoxPool; // "boxes"
  // "fieldgroups": named field groups, whose fields are the named fields.
  NamedTable<FieldGroup> FieldGroupPool;
  NamedTable<Table> TablePool; // "tables"
  std::string BgCol;
};

} // namespace pagrino
