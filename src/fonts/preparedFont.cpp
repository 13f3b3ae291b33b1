/*
 * Turns a PreparedFont into one run of bytes and back, refusing input that breaks the format.
 * Encoding appends header, tables and font program in order, then patches the checksum into the
 * header. Decoding goes from the header check to the checksum to the single values, and the order
 * matters: the raw pointer reads stay in bounds only because the lengths were first shown to add
 * up to the size. Both decoding overloads share one routine and differ in whether the font program
 * is copied or viewed in place.
 */
#include "fonts/preparedFont.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace pagrino {
namespace {

// A transfer that strips the high bit or rewrites line ends changes these bytes, so such a file
// fails at the magic.
constexpr char kMagic[8] = {'\x89', 'P', 'G', 'F', '\r', '\n', '\x1a', '\n'};
constexpr size_t kHeaderSize = 48;
constexpr size_t kCrcOffset = 44;
constexpr size_t kCharMapEntrySize = 6;

// Limits that keep a damaged or foreign file from asking for absurd amounts of memory.
constexpr uint32_t kMaxNameLength = 127;
constexpr uint32_t kMaxCharMapEntries = 0x110000; // one per Unicode code point
constexpr uint32_t kMaxGlyphs = 65535;            // glyph indices are 16 bits
constexpr uint32_t kMaxFontProgram = 64u << 20;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

void putU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void putI16(std::string& out, int16_t v) { putU16(out, static_cast<uint16_t>(v)); }

void putU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
}

// Reading through unsigned char keeps bytes from 0x80 up from being sign-extended, and the shifts
// give the same value on any host byte order and at odd addresses.
uint16_t getU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

int16_t getI16(const unsigned char* p) { return static_cast<int16_t>(getU16(p)); }

uint32_t getU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// CRC-32 over the whole file except the checksum field itself.
uint32_t checksum(std::string_view data) {
  // Needs at least kHeaderSize bytes, or the second length below wraps around. The field fills
  // bytes 44 to 47, the end of the header, so the two pieces leave out nothing else.
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, bytes, kCrcOffset);
  crc = crc32_z(crc, bytes + kHeaderSize, data.size() - kHeaderSize);
  return static_cast<uint32_t>(crc);
}

// For files whose magic matched; a wrong magic and an unsupported version have wordings of their
// own.
Error damaged(const std::string& detail) {
  return Error::msg("damaged prepared font (" + detail + ")");
}

} // namespace

std::string EncodePreparedFont(const PreparedFont& font) {
  std::string out;
  out.reserve(kHeaderSize + font.postScriptName.size() + font.charMap.size() * kCharMapEntrySize +
              font.advanceWidths.size() * 2 + font.fontData.size());
  out.append(kMagic, sizeof kMagic);
  putU16(out, kPreparedFontVersion);
  putU16(out, static_cast<uint16_t>(font.unitsPerEm));
  putI16(out, font.bboxLLx);
  putI16(out, font.bboxLLy);
  putI16(out, font.bboxURx);
  putI16(out, font.bboxURy);
  putI16(out, font.ascender);
  putI16(out, font.descender);
  putI16(out, font.capHeight);
  putU16(out, 0);
  putU32(out, static_cast<uint32_t>(font.postScriptName.size()));
  putU32(out, static_cast<uint32_t>(font.charMap.size()));
  putU32(out, static_cast<uint32_t>(font.advanceWidths.size()));
  putU32(out, static_cast<uint32_t>(font.fontData.size()));
  // Holds the place so that all later offsets are final; its value does not matter, as checksum()
  // skips these bytes.
  putU32(out, 0); // checksum, filled in below
  out += font.postScriptName;
  for (const auto& [code, glyph] : font.charMap) {
    putU32(out, code);
    putU16(out, glyph);
  }
  for (uint16_t w : font.advanceWidths) {
    putU16(out, w);
  }
  // The program has to stay last: decoding hands out the file's tail as the program.
  out += font.fontData.view();

  const uint32_t crc = checksum(out);
  for (size_t i = 0; i < 4; ++i) {
    // Written in place, lowest byte first as putU32 does: 0x11223344 becomes 44 33 22 11.
    out[kCrcOffset + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  }
  return out;
}

namespace {} // namespace

Error CheckPreparedFontHeader(std::string_view data, uint64_t fileSize) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  // Only as much of the magic as is there gets compared, so a file cut short is told from a
  // foreign one: 5 matching bytes are reported as "truncated: 5 of 48 header bytes", while an
  // empty file counts as bad magic.
  const size_t magicSeen = std::min(data.size(), sizeof kMagic);
  if (magicSeen == 0 || std::memcmp(data.data(), kMagic, magicSeen) != 0) {
    return Error::msg("not a prepared font (bad magic)");
  }
  if (data.size() < kHeaderSize) {
    return damaged("truncated: " + std::to_string(data.size()) + " of " +
                   std::to_string(kHeaderSize) + " header bytes");
  }
  // Checked before the fields below, whose offsets and meanings hold for this version alone.
  const uint16_t version = getU16(p + 8);
  if (version != kPreparedFontVersion) {
    return Error::msg("prepared font version " + std::to_string(version) +
                      " is not supported (expected " + std::to_string(kPreparedFontVersion) + ")");
  }

  if (getU16(p + 26) != 0) {
    return damaged("reserved field set");
  }
  const uint32_t nameLength = getU32(p + 28);
  const uint32_t charMapCount = getU32(p + 32);
  const uint32_t glyphCount = getU32(p + 36);
  const uint32_t fontLength = getU32(p + 40);
  if (nameLength == 0 || nameLength > kMaxNameLength) {
    return damaged("name length " + std::to_string(nameLength) + ", expected 1 to " +
                   std::to_string(kMaxNameLength));
  }
  if (charMapCount > kMaxCharMapEntries) {
    return damaged(std::to_string(charMapCount) + " char map entries, at most " +
                   std::to_string(kMaxCharMapEntries));
  }
  if (glyphCount == 0 || glyphCount > kMaxGlyphs) {
    return damaged(std::to_string(glyphCount) + " glyphs, expected 1 to " +
                   std::to_string(kMaxGlyphs));
  }
  if (fontLength > kMaxFontProgram) {
    return damaged("font program of " + std::to_string(fontLength) + " bytes, at most " +
                   std::to_string(kMaxFontProgram));
  }
  // The limits above keep this sum far below 2^64.
  const uint64_t expected = uint64_t{kHeaderSize} + nameLength +
                            uint64_t{charMapCount} * kCharMapEntrySize + uint64_t{glyphCount} * 2 +
                            fontLength;
  // A name of 14 bytes, 2 char map entries, 3 glyphs and a program of 100 bytes give 48 + 14 + 12
  // + 6 + 100 = 180. Equality, not just enough bytes, is required, so trailing bytes are refused
  // too.
  if (expected != fileSize) {
    return damaged("length: header says " + std::to_string(expected) + " bytes, file has " +
                   std::to_string(fileSize));
  }
  return {};
}

namespace {

// Decodes everything; the font program, which ends the file, is copied only when asked.
// programStart receives its offset.
Result<PreparedFont> decode(std::string_view data, bool copyProgram, size_t& programStart) {
  // The whole file is at hand here, so its own size is the one to match. Passing also guarantees
  // the full header that checksum() needs and keeps every table read below within data.
  if (Error e = CheckPreparedFontHeader(data, data.size())) {
    return e;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const uint32_t nameLength = getU32(p + 28);
  const uint32_t charMapCount = getU32(p + 32);
  const uint32_t glyphCount = getU32(p + 36);
  const uint32_t fontLength = getU32(p + 40);
  if (getU32(p + kCrcOffset) != checksum(data)) {
    return damaged("checksum mismatch");
  }

  PreparedFont font;
  font.unitsPerEm = getU16(p + 10);
  // The range that TrueType allows for units per em.
  if (font.unitsPerEm < 16 || font.unitsPerEm > 16384) {
    return damaged("units per em " + std::to_string(font.unitsPerEm));
  }
  font.bboxLLx = getI16(p + 12);
  font.bboxLLy = getI16(p + 14);
  font.bboxURx = getI16(p + 16);
  font.bboxURy = getI16(p + 18);
  font.ascender = getI16(p + 20);
  font.descender = getI16(p + 22);
  font.capHeight = getI16(p + 24);

  size_t at = kHeaderSize;
  font.postScriptName.assign(data.substr(at, nameLength));
  for (char c : font.postScriptName) {
    // Bytes from 0x80 up fail whichever way char is signed: as negative values they are below '!',
    // as positive ones above '~'. A space is refused as well.
    if (c < '!' || c > '~') {
      return damaged("PostScript name holds a byte outside ! to ~");
    }
  }
  at += nameLength;

  font.charMap.reserve(charMapCount);
  for (uint32_t i = 0; i < charMapCount; ++i, at += kCharMapEntrySize) {
    const uint32_t code = getU32(p + at);
    const uint16_t glyph = getU16(p + at + 4);
    if (code > kMaxCodePoint) {
      return damaged("code point " + std::to_string(code) + " beyond Unicode");
    }
    // Strictly ascending, so a repeated code point is refused like one out of order, and charMap
    // keeps the sorting its users are promised.
    if (!font.charMap.empty() && code <= font.charMap.back().first) {
      return damaged("char map not in ascending order");
    }
    // Makes each mapped glyph a valid index into advanceWidths, which gets exactly glyphCount
    // elements.
    if (glyph >= glyphCount) {
      return damaged("glyph " + std::to_string(glyph) + " of " + std::to_string(glyphCount));
    }
    font.charMap.emplace_back(code, glyph);
  }

  font.advanceWidths.resize(glyphCount);
  for (uint32_t i = 0; i < glyphCount; ++i, at += 2) {
    font.advanceWidths[i] = getU16(p + at);
  }

  // Past all the tables, exactly fontLength bytes remain, as the length check established. Set
  // only on success; the failures above leave the caller's value as it was.
  programStart = at;
  if (copyProgram) {
    font.fontData = SharedBytes(std::string(data.substr(at, fontLength)));
  }
  return font;
}

} // namespace

Result<PreparedFont> DecodePreparedFont(std::string_view data) {
  // Required by decode() but not used here, since the program is copied and the result does not
  // depend on the life of the viewed bytes.
  size_t programStart = 0;
  return decode(data, true, programStart);
}

Result<PreparedFont> DecodePreparedFont(const SharedBytes& data) {
  size_t programStart = 0;
  auto font = decode(data.view(), false, programStart);
  // A failed decode has neither a font to fill nor a meaningful offset. On success fontData is
  // still empty at this point, because decode() was told not to copy.
  if (font.ok()) {
    // The program is the file's tail: a view of the file's own bytes, not a copy of 100s of KB.
    font->fontData = data.from(programStart);
  }
  return font;
}

} // namespace pagrino
