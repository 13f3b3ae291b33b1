#pragma once

namespace pagrino {

// A hair cross through a point of the content box, drawn when the document asks for guides.
struct Guide {
  double x = 0, y = 0; // from "pos", measured from the origin corner
};

} // namespace pagrino
