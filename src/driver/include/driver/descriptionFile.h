#pragma once

#include <string>
#include <string_view>

namespace wendmark {

// The page description that the driver hands to the composer: 374 fixed bytes, the address
// text exactly as given (already the content of a JSON string), 116 fixed bytes.
std::string DescriptionText(std::string_view address);

inline constexpr size_t kDescriptionHeadSize = 374;
inline constexpr size_t kDescriptionTailSize = 116;

} // namespace wendmark
