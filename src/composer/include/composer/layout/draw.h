#pragma once

#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"

#include <optional>
#include <string>

// Small drawing operations. Each appends operator text to a page's content buffer: numbers in
// fixed point ("%.2f" unless told otherwise, correctly rounded, ties to even), each operator
// followed by one blank, no line breaks.
namespace pagrino {

enum class LineJoinStyle { Miter = 0, Round = 1, Bevel = 2 };

// Appends v with the given number of decimals, exactly as printf("%.*f") would.
void AppendFixed(std::string& buf, double v, int decimals);

void DrawLine(std::string& buf, std::optional<SimpleColor> col, std::optional<LineJoinStyle> join,
              double x1, double y1, double x2, double y2, double width);
void DrawRectSimple(std::string& buf, const Rectangle& r);
void DrawRect(std::string& buf, const Rectangle& r, std::optional<SimpleColor> col,
              std::optional<LineJoinStyle> join, double width);
void FillRectNoBorder(std::string& buf, const Rectangle& r, SimpleColor col);
// Two black hair lines through (x, y) across r; an x or y of 0 means r's centre.
void DrawHairCross(std::string& buf, const Rectangle& r, double x, double y);
void DrawCircle(std::string& buf, double x, double y, double radius, SimpleColor strokeCol,
                std::optional<SimpleColor> fillCol);

} // namespace pagrino
