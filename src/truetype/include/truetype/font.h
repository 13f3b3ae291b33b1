#pragma once

#include "base/error.h"
#include "fonts/preparedFont.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// An installed TrueType font as one composition run uses it: it shapes lines of text into
// glyphs and remembers every glyph the document shows, with the text it stands for, so that
// the one subset of the font and its ToUnicode map are made once all pages are drawn.
namespace pagrino::truetype {

// One glyph of a shaped line; lengths in font units.
struct Glyph {
  uint16_t id = 0;
  int32_t advance = 0; // pen movement after the glyph, kerning included
  int32_t xOffset = 0; // where the glyph is drawn relative to the pen
  int32_t yOffset = 0;
  bool space = false; // the glyph of a word space (U+0020), which justified lines widen
};

// A run of glyphs whose text the font's ToUnicode map cannot carry (a glyph that already stands
// for other text, or one character drawn as several glyphs): it is written as marked content
// that carries the text itself.
struct ActualText {
  size_t first = 0; // index of the first glyph
  size_t count = 0;
  std::u32string text;
};

struct ShapedLine {
  std::vector<Glyph> glyphs;           // in drawing order, left to right
  std::vector<ActualText> actualTexts; // in order of their glyphs, not overlapping
  int64_t advance = 0;                 // the line's width in font units
};

class Font {
public:
  // The most combining marks (and invisible characters such as variation selectors, which
  // shaping passes over among them) that may follow one character. Scripts stack a few; a line
  // with a longer run is not shaped.
  static constexpr size_t kMaxMarksPerCharacter = 32;

  // Fails only when memory runs out.
  static Result<std::unique_ptr<Font>> Open(std::shared_ptr<const PreparedFont> prepared);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const PreparedFont& prepared() const { return *prepared_; }

  // Shapes one line of UTF-8 text (bytes that are no UTF-8 stand for U+FFFD). With rtl the
  // line is shaped right to left; without it the direction follows the text's script. lang,
  // when not empty, is the text's language (a BCP 47 tag such as "cy"). Characters the font
  // has no glyph for are drawn as its missing-glyph symbol and appended to missing, each once.
  // A character followed by more than kMaxMarksPerCharacter marks fails.
  Result<ShapedLine> shape(std::string_view text, bool rtl, std::string_view lang,
                           std::vector<char32_t>& missing);

  // The advance of each character of a text shaped in one direction, for finding where its
  // lines break: a cluster's advance goes to its first character, the others get 0. Nothing
  // is recorded as shown.
  Result<std::vector<int32_t>> measure(std::u32string_view text, bool rtl, std::string_view lang);

  // The advance width of the glyph that the font's character map gives c, unshaped; 0 when it
  // has none.
  int32_t nominalAdvance(char32_t c) const;

  // The glyphs shown so far, ascending; glyph 0 is always among them.
  std::vector<uint16_t> usedGlyphs() const;
  // The text a glyph stands for in the ToUnicode map; empty when it stands for none.
  const std::u32string& textOf(uint16_t glyph) const;
  // The font program cut down to the glyphs shown so far. Glyph ids stay as they are, so that
  // the glyph ids already written into content streams keep their meaning.
  Result<std::string> subset() const;
  // The same subset, always made the slow way, from the glyph ids: subset() must equal it.
  Result<std::string> subsetFromGlyphIds() const;

private:
  friend Error CheckDrawable(std::shared_ptr<const PreparedFont> prepared);
  struct Handles;
  // Fills the buffer with the text shaped in its direction.
  bool shapeBuffer(std::u32string_view chars, bool rtl, std::string_view lang);
  Font(std::shared_ptr<const PreparedFont> prepared, std::unique_ptr<Handles> handles);
  bool hasChar(char32_t c) const;
  // Whether shaping may attach c to the character before it (a combining mark, a glyph the
  // font draws as a mark, or a default ignorable character).
  bool attaches(char32_t c) const;
  Error checkMarkRuns(std::u32string_view chars) const;
  // Marks the line's glyphs as used, gives their text to the ToUnicode map or to marked
  // content, and notes the characters of missing glyphs.
  void record(ShapedLine& line, const std::u32string& text, const std::vector<uint32_t>& clusters,
              std::vector<char32_t>& missing);
  void noteMissing(const std::u32string& cluster, std::vector<char32_t>& missing) const;
  std::vector<uint32_t> charactersOfUsedGlyphs() const;
  // The subset of the characters' glyphs, or of the used glyph ids when chars is empty.
  Result<std::string> cut(const std::vector<uint32_t>& chars) const;

  std::shared_ptr<const PreparedFont> prepared_;
  std::unique_ptr<Handles> hb_;
  std::vector<bool> used_; // by glyph id
  // By glyph id, for the glyphs shown so far: a handful of a font's thousands.
  std::unordered_map<uint16_t, std::u32string> textOf_;
};

// Whether documents can draw with a font that is being installed: the shaper reads as many
// glyphs and the same character map as the prepared font has, and text in it shapes and
// subsets. The failure text is the reason alone, e.g. "its font program cannot be subset".
Error CheckDrawable(std::shared_ptr<const PreparedFont> prepared);

} // namespace pagrino::truetype
