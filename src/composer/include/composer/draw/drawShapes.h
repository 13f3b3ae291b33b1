#pragma once

#include "composer/resolve/resolvedShapes.h"

#include <string>

// The drawers of bars and simple boxes.
namespace pagrino {

// A straight rule: its width, colour and dash pattern, then the segment, inside "q" ... "Q".
void DrawBar(std::string& buf, const ResolvedBar& bar);
// A rectangle, turned about its centre: its fill, then its border stroked inside it.
void DrawShape(std::string& buf, const ResolvedBox& box);

} // namespace pagrino
