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
  bool RTL = false; // the paragraphs' base direction is right to left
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
  std::optional<SimpleColor> BackgroundCol; // fills the block box, padding included, when set
  // The box's padding, inside its border, around the lines.
  double MTop = 0, MRight = 0, MBot = 0, MLeft = 0;
  // A border width above 0 strokes the block box's edge in BorderCol (black when none) with
  // BorderStyle as line join.
  double BorderWidth = 0;
  std::optional<SimpleColor> BorderCol;
  LineJoinStyle BorderStyle = LineJoinStyle::Miter;
  // Drawing aids.
  bool ShowLineBB = false, ShowPosition = false, HairCross = false;
  // When set, receives the characters that the font cannot show, each once: a standard font
  // writes a space for them, an installed font its missing-glyph symbol.
  std::vector<char32_t>* MissingChars = nullptr;
};

std::vector<std::string> SplitMultilineStr(const std::string& s);

// Places the block at an anchor of the text area and writes it. With crop, the visible page,
// a line that the edge correction could not keep on it is broken to the area's width first.
Result<Rectangle> WriteMultiLineAnchored(std::string& buf, const Rectangle& area, Anchor a,
                                         TextDescriptor td,
                                         std::optional<Rectangle> crop = std::nullopt);
// Writes the block at td.X, td.Y inside area; returns its block box. width is the column
// width (0: as wide as the widest line): a column breaks its text into lines that fit and
// places each line within it by td.HAlign. A text without lines writes nothing and returns an
// empty box.
Result<Rectangle> WriteColumn(std::string& buf, const Rectangle& area, double width,
                              const TextDescriptor& td);

// The lines of a text set in a column, measured and ready to be shown, for writers that place
// many small blocks themselves (table cells) rather than write each as a block of its own.
// Lines follow each other at LineHeight; a line's box reaches Descent below its baseline.
struct ColumnLines {
  double LineHeight = 0, Ascent = 0, Descent = 0;
  std::vector<double> Widths;     // of each line
  std::vector<std::string> Shows; // the operators that show each line, each followed by a blank
  // Whether a line of a standard font is widened at its word spaces when justified (a line of
  // an installed font comes widened already), and its word spaces.
  std::vector<bool> Justify;
  std::vector<size_t> Spaces;
};

// Sets td's text in a column of the given width as WriteColumn does: its font and size, its
// direction and, for an installed font, the widening of justified lines (td.HAlign). The
// characters a font cannot show go to td.MissingChars.
Result<ColumnLines> SetColumnLines(const TextDescriptor& td, double width);
// The height of the same lines, their number times the line height, without setting them:
// nothing is recorded as shown. An empty text takes none.
Result<double> ColumnHeight(const TextDescriptor& td, double width);

} // namespace pagrino
