#pragma once

#include "base/error.h"
#include "composer/model/content.h"
#include "composer/resolve/checked.h"

// The checks of a content's regions, beside those of the other element kinds.
namespace pagrino {

// The parts of a content's regions as read, first and second; null for one not given.
struct RegionParts {
  Content* first = nullptr;
  Content* second = nullptr;
};

// That c, which has regions, holds no element beside them; then the orient, the part keys and
// the divider. Sets out.regions with two empty parts, which the caller checks from the
// returned records (a part left out stays empty).
[[nodiscard]] Result<RegionParts> CheckRegions(Content& c, const ColorTable& colors,
                                               CheckedContent& out);

} // namespace pagrino
