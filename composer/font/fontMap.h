#pragma once

#include "output/pdf/object.h"

#include <map>
#include <optional>
#include <string>

namespace pagrino {

struct Resource {
  std::string ID;                   // resource name on the page: "F0", "F1", ...
  std::optional<pdf::Ref> IndRef;   // the font object, once made
};

struct FontResource {
  Resource Res;
  std::string Lang;
  // Used by installed user fonts only.
  std::optional<pdf::Ref> CIDSet, FontFile, ToUnicode, W;
};

// Font name to resource: one per drawn page (the fonts its content uses) and one per run
// (every font used anywhere, with its one font object).
using FontMap = std::map<std::string, FontResource>;

} // namespace pagrino
