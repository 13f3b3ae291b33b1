#pragma once

#include "base/error.h"
#include "composer/values/geometry.h"

#include <span>
#include <string_view>

namespace pagrino {

struct PaperSize {
  std::string_view Name;
  Dim Size; // whole points, as stored (most upright, a few wider than tall)
};

// Every named paper format in table order.
std::span<const PaperSize> PaperSizes();

// The stored size of a paper name (exact case), or nullptr.
const Dim* LookupPaperSize(std::string_view name);

// A paper name with an optional "L" (landscape) or "P" (portrait) suffix to its size.
Result<Dim> ParsePageFormat(std::string_view name);

} // namespace pagrino
