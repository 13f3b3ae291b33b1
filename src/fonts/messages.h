#pragma once

#include <string>
#include <string_view>

// Texts of the fonts layer that users see.
namespace pagrino::msg {

// The prepared file of the built-in font cannot be read; the program's own copy is drawn with.
std::string BuiltinFontFromProgram(std::string_view reason);

} // namespace pagrino::msg
