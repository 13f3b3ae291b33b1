#pragma once

#include "composer/color/simpleColor.h"
#include "composer/draw/draw.h"
#include "composer/types/geometry.h"
#include "output/error.h"
#include "output/pdf/document.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

enum class RenderMode { Fill = 0, Stroke = 1, FillAndStroke = 2, Invisible = 3 };

// Everything the text writer needs for one block of lines.
struct TextDescriptor {
  std::string Text;
  std::string FontName;
  bool RTL = false;
  bool Embed = true;
  std::string FontKey;
  int FontSize = 0;
  double X = 0, Y = 0;
  double Dx = 0, Dy = 0;
  double MTop = 0, MBot = 0, MLeft = 0, MRight = 0;
  double MinHeight = 0;
  double Rotation = 0;
  bool ScaleAbs = true;
  double Scale = 1.0;
  HAlignment HAlign = HAlignment::AlignLeft;
  VAlignment VAlign = VAlignment::AlignBottom;
  RenderMode RMode = RenderMode::Fill;
  SimpleColor StrokeCol, FillCol;
  bool ShowTextBB = false, ShowBackground = false;
  std::optional<SimpleColor> BackgroundCol;
  bool ShowBorder = false;
  double BorderWidth = 0;
  LineJoinStyle BorderStyle = LineJoinStyle::Miter;
  std::optional<SimpleColor> BorderCol;
  bool ParIndent = false;
  bool ShowLineBB = false, ShowMargins = false, ShowPosition = false, HairCross = false;
};

// Placeholder expansion: %p page number, %P page count, %t the local time in tsLayout,
// %v the version label. usedPlaceholder tells whether any was found.
std::string Text(const std::string& value, const std::string& tsLayout, int pageNr, int pageCount,
                 bool* usedPlaceholder = nullptr);

std::vector<std::string> SplitMultilineStr(const std::string& s);

// Places the block at an anchor of the text area and writes it.
Result<Rectangle> WriteMultiLineAnchored(pdf::Document& doc, std::string& buf, const Rectangle& area,
                                         Anchor a, TextDescriptor td);
// Writes the block at td.X, td.Y inside area; returns its block box. A text without lines
// writes nothing and returns an empty box.
Result<Rectangle> WriteColumn(pdf::Document& doc, std::string& buf, const Rectangle& area,
                              const Rectangle* scaleInto, double width, TextDescriptor td);

} // namespace pagrino
