#pragma once

#include "base/error.h"
#include "base/sharedBytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The prepared-font file: a PreparedFont stored in a small binary format of our own, so that a
// run loads its user fonts with one read and no font library.
//
// Layout, little-endian:
//   0  8 bytes  magic "\x89PGF\r\n\x1a\n"
//   8  u16      format version (kPreparedFontVersion)
//  10  u16      units per em
//  12  i16 x 4  bounding box: llx, lly, urx, ury
//  20  i16 x 3  ascender, descender, cap height
//  26  u16      reserved, 0
//  28  u32      length of the PostScript name
//  32  u32      number of char map entries
//  36  u32      number of glyphs (advance widths)
//  40  u32      length of the font program
//  44  u32      CRC-32 of every byte of the file except these four
//  48           name bytes, char map entries (u32 code point, u16 glyph), advance widths (u16),
//               font program
// The file must be exactly as long as its header says.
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

inline constexpr const char* kPreparedFontExt = ".pgf";
inline constexpr uint16_t kPreparedFontVersion = 1;
inline constexpr size_t kPreparedFontHeaderSize = 48;
// The largest prepared-font file that is read: room for the largest TrueType fonts.
inline constexpr uint64_t kPreparedFontLimit = 64u << 20;

// The file's bytes for a font. The font must be one that DecodePreparedFont accepts.
std::string EncodePreparedFont(const PreparedFont& font);

// Checks what the start of a prepared-font file can tell: magic, version and the lengths,
// which must add up to the file's size. data is the file's first kPreparedFontHeaderSize
// bytes (fewer when the file is shorter). The failure text is the reason alone.
Error CheckPreparedFontHeader(std::string_view data, uint64_t fileSize);

// Reads a prepared-font file's bytes. The failure text is the reason alone, e.g.
// "not a prepared font (bad magic)"; the caller puts the file name in front.
Result<PreparedFont> DecodePreparedFont(std::string_view data);
// The same, sharing the bytes (a mapped file) for the font program instead of copying it.
Result<PreparedFont> DecodePreparedFont(const SharedBytes& data);

} // namespace pagrino
