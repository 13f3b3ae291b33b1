#pragma once

#include "base/error.h"
#include "composer/values/simpleColor.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pagrino {

// Named colours of a description, under their lower-cased names.
using ColorTable = std::map<std::string, SimpleColor, std::less<>>;

// "#" and six hexadecimal digits (either case).
Result<SimpleColor> ParseHexColor(std::string_view s);

// A colour text: "#RRGGBB", a colour name ("black", "red", ... any case), "$" and a named
// colour of the table (any case), or three intensities from 0 to 1 separated by single blanks.
Result<SimpleColor> ParseColor(std::string_view s, const ColorTable* named);

// A colour key's text into out; an empty text is no colour and leaves out as it is.
[[nodiscard]] Error ParseOptionalColor(const std::string& text, const ColorTable* named,
                                       std::optional<SimpleColor>& out);

} // namespace pagrino
