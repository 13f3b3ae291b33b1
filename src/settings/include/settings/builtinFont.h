#pragma once

#include <string_view>

// The TrueType font program that the composer carries (Roboto Regular), installed into an empty
// fonts folder.
namespace pagrino {

std::string_view BuiltinFontProgram();

} // namespace pagrino
