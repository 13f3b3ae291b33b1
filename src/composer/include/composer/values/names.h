#pragma once

#include "base/error.h"
#include "composer/values/geometry.h"

#include <string>
#include <string_view>

namespace pagrino {

// Lower-cases a UTF-8 text for name comparison: ASCII, Latin-1, Greek and Cyrillic letters and
// the few signs that lower-case to ASCII (KELVIN SIGN to "k", capital I with dot to "i").
std::string LowerName(std::string_view s);
// Lower-cases ASCII letters only: for keywords such as style and orient names.
std::string LowerASCII(std::string_view s);

// "ll"/"lowerleft", "lr"/"lowerright", "ul"/"upperleft", "ur"/"upperright", any case.
Result<Corner> ParseOrigin(std::string_view s);
// "tl"/"topleft" ... "br"/"bottomright", any case; "full" is no text box anchor.
Result<Anchor> ParseAnchor(std::string_view s);
// "l"/"left", "c"/"center", "r"/"right", "j"/"justify", any case.
Result<HAlignment> ParseHorAlignment(std::string_view s);

} // namespace pagrino
