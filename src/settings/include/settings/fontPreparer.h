#pragma once

#include "base/error.h"
#include "settings/userFonts.h"

#include <string_view>

// Turns a TrueType font program into a PreparedFont. Only the installation of a font into the
// fonts folder needs this; loading prepared fonts never does.
namespace pagrino {

Result<PreparedFont> PrepareTrueType(std::string_view fontProgram);

} // namespace pagrino
