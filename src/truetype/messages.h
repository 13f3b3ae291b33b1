#pragma once

#include "base/error.h"

#include <cstddef>
#include <string_view>

// Texts of the TrueType unit that users see.
namespace pagrino::truetype::msg {

Error OutOfMemory();
// base is 0 when the marks begin the line.
Error TooManyMarks(char32_t base, size_t count, size_t limit);
Error CannotSubset(std::string_view font);

} // namespace pagrino::truetype::msg
