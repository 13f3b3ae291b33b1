#pragma once

#include "base/error.h"

#include <string_view>

// Texts of the TrueType unit that users see.
namespace pagrino::truetype::msg {

Error OutOfMemory();
Error CannotSubset(std::string_view font);

} // namespace pagrino::truetype::msg
