#pragma once

#include "composer/model/content.h"
#include "composer/model/declarations.h"
#include "composer/model/guide.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// A value of "pages", as read.
struct PageDescription : Declarations {
  std::optional<pagrino::Content> Content;
  std::string Paper;
  std::string Crop;
  std::vector<Guide> Guides;                // checked, never drawn
  std::map<std::string, std::string> Files; // named files, before the document's
};

} // namespace pagrino
