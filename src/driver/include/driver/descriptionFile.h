#pragma once

#include <string>
#include <string_view>

namespace wendmark {

// The font of the address block: Helvetica, or the built-in TrueType font when the address
// (the content of a JSON string) holds a character that Helvetica's one-byte encoding lacks,
// so that every name prints as written.
std::string_view LabelFont(std::string_view address);

// The page description that the driver hands to the composer: 374 fixed bytes, the address
// text exactly as given (already the content of a JSON string), 116 fixed bytes. An address
// drawn in the built-in font has its name in the head in place of "Helvetica".
std::string DescriptionText(std::string_view address);

// Whether the text is a description as DescriptionText writes it, for whatever address.
bool IsOwnDescription(std::string_view text);

inline constexpr size_t kDescriptionHeadSize = 374;
inline constexpr size_t kDescriptionTailSize = 116;

} // namespace wendmark
