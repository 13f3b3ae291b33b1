#pragma once

#include "output/error.h"
#include "output/pdf/document.h"
#include "output/platform/file.h"

#include <string_view>

namespace pagrino {

// Reads the page description from rd to its end, checks it, draws its pages and adds them to
// the document. Returns the first failure.
Error FromJSON(pdf::Document& doc, platform::Reader& rd);

} // namespace pagrino
