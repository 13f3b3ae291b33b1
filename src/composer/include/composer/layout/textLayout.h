#pragma once

#include "base/error.h"
#include "composer/layout/draw.h"
#include "composer/values/geometry.h"
#include "composer/values/simpleColor.h"
#include "truetype/font.h"

#include <optional>
#include <string>
#include <vector>

namespace pagrino {

// Everything the text writer needs for one block of lines.
struct TextDescriptor {
  std::string Text; // after placeholder expansion
  // Where the block stands, for failures: "page 1, text box 2".
  std::string Place;
  std::string FontName;
  // An installed font, opened for the document; null for the standard fonts.
  truetype::Font* UserFont = nullptr;
  bool RTL = false; // right to left, for installed user fonts
  std::string Lang; // the text's language, for shaping in installed user fonts
  std::string FontKey;
  int FontSize = 0;
  // Position inside the text area; a negative value means the centre.
  double X = 0, Y = 0;
  double Dx = 0, Dy = 0;
  double Rotation = 0;
  HAlignment HAlign = HAlignment::AlignLeft;
  VAlignment VAlign = VAlignment::AlignBottom;
  SimpleColor StrokeCol, FillCol;
  std::optional<SimpleColor> BackgroundCol; // fills the block box when set
  // Drawing aids.
  bool ShowLineBB = false, ShowPosition = false, HairCross = false;
  // When set, receives the characters that the font cannot show, each once: a standard font
  // writes a space for them, an installed font its missing-glyph symbol.
  std::vector<char32_t>* MissingChars = nullptr;
};

std::vector<std::string> SplitMultilineStr(const std::string& s);

// Places the block at an anchor of the text area and writes it.
Result<Rectangle> WriteMultiLineAnchored(std::string& buf, const Rectangle& area, Anchor a,
                                         TextDescriptor td);
// Writes the block at td.X, td.Y inside area; returns its block box. width is the column
// width (0: as wide as the widest line). A text without lines writes nothing and returns an
// empty box.
Result<Rectangle> WriteColumn(std::string& buf, const Rectangle& area, double width,
                              const TextDescriptor& td);

} // namespace pagrino
