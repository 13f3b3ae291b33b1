#pragma once

#include "composer/values/geometry.h"

#include <string>

namespace pagrino {

// A hair cross through a point of the content box, drawn when the document asks for guides.
struct Guide {
  double x = 0, y = 0; // from "pos", measured from the origin corner

  void render(std::string& buf, const Rectangle& box, Corner origin) const;
};

// A position measured from the origin corner of r, in page coordinates when absolute (else
// relative to r's lower-left corner). Negative values (the centre) pass through.
Point NormalizeCoord(double x, double y, const Rectangle& r, Corner origin, bool absolute);

} // namespace pagrino
