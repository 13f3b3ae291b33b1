#pragma once

#include "base/error.h"
#include "composer/model/band.h"
#include "composer/model/imageBox.h"
#include "composer/resolve/checked.h"
#include "fonts/catalogue.h"

#include <string_view>

// The checks of images and of the header and footer bands, beside those of text boxes.
namespace pagrino {

// An image of a list or of a named pool; it need not name its file yet.
[[nodiscard]] Result<CheckedImage> CheckImage(const ImageBox& im, const ColorTable* colors);
// band names it in messages: "header" or "footer".
[[nodiscard]] Result<CheckedBand> CheckBand(const Band& b, std::string_view band,
                                            const ColorTable* colors, const FontCatalogue* fonts);

} // namespace pagrino
