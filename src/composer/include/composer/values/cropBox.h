#pragma once

#include "base/error.h"
#include "composer/values/geometry.h"

#include <optional>
#include <string_view>

namespace pagrino {

// A crop value in its one-value forms ("10", "10 abs", "0.1 rel", "10%"): the margin
// on all four sides. A fraction (strictly between -1 and 1, not 0) is relative to the box it
// is applied to. Nothing when the value is only white space.
Result<std::optional<double>> ParseBox(std::string_view spec);

// Insets media by the margin into a crop box; a crop box that reaches beyond the media box
// widens the media box to it.
Rectangle ApplyBox(double margin, Rectangle& media);

// ParseBox and ApplyBox together: crop is media (possibly widened) inset by the margin.
Error ApplyCropSpec(std::string_view spec, Rectangle& media, Rectangle& crop);

// A paper name and a crop value over the boxes they start from; either may be empty. A paper
// gives the media box its size and the crop box the same; a crop value is applied to the media
// box.
Error ApplyPageBoxes(std::string_view paper, std::string_view crop, Rectangle& media,
                     Rectangle& cropBox);

// Fails for a media or crop box with a side outside the practical limit of a page
// (MinPageSide to MaxPageSide), an empty or inverted crop box among them.
[[nodiscard]] Error CheckPageBoxes(const Rectangle& media, const Rectangle& crop);

} // namespace pagrino
