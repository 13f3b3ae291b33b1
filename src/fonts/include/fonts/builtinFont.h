#pragma once

#include <string_view>

// The TrueType font program that the composer carries (Roboto Regular), installed into an empty
// fonts folder.
namespace pagrino {

// The name the built-in font is used under: its PostScript name.
inline constexpr const char* kBuiltinFontName = "Roboto-Regular";

std::string_view BuiltinFontProgram();

} // namespace pagrino
