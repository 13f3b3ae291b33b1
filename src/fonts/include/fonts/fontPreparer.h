#pragma once

#include "base/error.h"
#include "fonts/preparedFont.h"

#include <string_view>

// Turns a TrueType font program into a PreparedFont. Only the installation of a font into the
// fonts folder needs this; loading prepared fonts never does. A font program that documents
// cannot embed as a subset of TrueType outlines (PostScript outlines, licence bits against it)
// is refused. The failure text is the reason alone, e.g. "not a TrueType font".
namespace pagrino {

Result<PreparedFont> PrepareTrueType(std::string_view fontProgram);

} // namespace pagrino
