#pragma once

#include "base/error.h"
#include "base/sharedBytes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The process-wide registry of installed user fonts (prepared TrueType fonts from the
// settings' fonts folder). Registration takes the lock for writing, look-ups for reading.
namespace pagrino {

// What the composer keeps of a prepared TrueType font.
struct PreparedFont {
  std::string postScriptName;
  int unitsPerEm = 1000;
  int16_t bboxLLx = 0, bboxLLy = 0, bboxURx = 0, bboxURy = 0;
  int16_t ascender = 0, descender = 0, capHeight = 0;
  // Unicode code point to glyph index, sorted by code point.
  std::vector<std::pair<uint32_t, uint16_t>> charMap;
  // Advance width per glyph index, in font units.
  std::vector<uint16_t> advanceWidths;
  // The TrueType font program: on Linux a view of the prepared-font file mapped into memory.
  SharedBytes fontData;
};

namespace userfonts {

// Registers (or replaces) a font under a name.
void Register(const std::string& name, std::shared_ptr<const PreparedFont> font);
// Registers a prepared-font file whose header was checked. The file is read, and checked
// whole, the first time the font is asked for: every run loads the fonts folder, few runs
// use a user font.
void RegisterFile(const std::string& name, const std::string& path);
// Registers the built-in font under a name; it is prepared from the program the composer
// carries the first time it is asked for. The settings do so when the fonts folder does not
// provide the font, so that it can always be drawn.
void RegisterBuiltin(const std::string& name);
bool Has(const std::string& name);
// The font, read from its file on first use; the failure names the file and the reason.
// A name that is not registered gives a null pointer. When the file of the built-in font
// cannot be read, the program's own copy of the font is given instead, and every call that
// gives it appends a warning saying so to warnings (unless null).
Result<std::shared_ptr<const PreparedFont>> Load(const std::string& name,
                                                 std::vector<std::string>* warnings = nullptr);
// As Load, with nullptr for a font that cannot be read.
std::shared_ptr<const PreparedFont> Get(const std::string& name);
// Registered names in byte order.
std::vector<std::string> Names();
// The folder the fonts were loaded from, once the settings are prepared.
std::string Folder();
void SetFolder(const std::string& folder);
// Forgets every font (tests only).
void ClearForTesting();

} // namespace userfonts
} // namespace pagrino
