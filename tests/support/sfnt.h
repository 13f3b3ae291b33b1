#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Edits of a TrueType font program's bytes that make fonts the tests need from one at hand.
namespace wendmark::test {

inline uint32_t sfntU32(const std::string& p, size_t at) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(p.at(at))) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p.at(at + 1))) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(p.at(at + 2))) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(p.at(at + 3)));
}

// The offset of a table's entry in the table directory.
inline size_t SfntDirectoryEntry(const std::string& program, std::string_view tag) {
  const size_t tables = (static_cast<size_t>(static_cast<unsigned char>(program.at(4))) << 8) |
                        static_cast<unsigned char>(program.at(5));
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    if (program.compare(entry, 4, tag) == 0) {
      return entry;
    }
  }
  throw std::runtime_error("no table " + std::string(tag));
}

// The program with the licence bits (OS/2 fsType) set to bits. Table checksums are left as
// they are: font readers do not check them.
inline std::string WithFsType(std::string program, uint16_t bits) {
  const size_t os2 = sfntU32(program, SfntDirectoryEntry(program, "OS/2") + 8);
  program.at(os2 + 8) = static_cast<char>(bits >> 8);
  program.at(os2 + 9) = static_cast<char>(bits & 0xFF);
  return program;
}

// The program with a table's tag changed, so that readers no longer find the table.
inline std::string WithTableRenamed(std::string program, std::string_view tag,
                                    std::string_view to) {
  program.replace(SfntDirectoryEntry(program, tag), 4, to);
  return program;
}

inline uint16_t sfntU16(const std::string& p, size_t at) {
  return static_cast<uint16_t>((static_cast<unsigned char>(p.at(at)) << 8) |
                               static_cast<unsigned char>(p.at(at + 1)));
}

inline void putSfntU16(std::string& p, size_t at, uint16_t v) {
  p.at(at) = static_cast<char>(v >> 8);
  p.at(at + 1) = static_cast<char>(v & 0xFF);
}

inline void putSfntU32(std::string& p, size_t at, uint32_t v) {
  putSfntU16(p, at, static_cast<uint16_t>(v >> 16));
  putSfntU16(p, at + 2, static_cast<uint16_t>(v & 0xFFFF));
}

// Where a table's bytes start in the program.
inline size_t SfntTableOffset(const std::string& program, std::string_view tag) {
  return sfntU32(program, SfntDirectoryEntry(program, tag) + 8);
}

// The program with the 16-bit field at offset at of a table set to value.
inline std::string WithTableU16(std::string program, std::string_view tag, size_t at,
                                uint16_t value) {
  putSfntU16(program, SfntTableOffset(program, tag) + at, value);
  return program;
}

// The program whose character map claims more subtables than the table holds: its list of
// subtables runs past the table's end. FreeType reads the subtables that are there; the shaper
// refuses the whole table.
inline std::string WithCmapPastItsEnd(std::string program) {
  putSfntU16(program, SfntTableOffset(program, "cmap") + 2, 0xFFFF);
  return program;
}

// The program with a new name table that holds only the PostScript name (name ID 6, Windows,
// UTF-16BE), put at the program's end.
inline std::string WithPostScriptName(std::string program, std::string_view name) {
  std::string table(18, '\0');
  putSfntU16(table, 2, 1);  // one record
  putSfntU16(table, 4, 18); // its string right after it
  std::string record(12, '\0');
  putSfntU16(record, 0, 3);
  putSfntU16(record, 2, 1);
  putSfntU16(record, 4, 0x409);
  putSfntU16(record, 6, 6);
  putSfntU16(record, 8, static_cast<uint16_t>(2 * name.size()));
  table.replace(6, 12, record);
  for (char c : name) {
    table += '\0';
    table += c;
  }
  program.resize((program.size() + 3) & ~size_t{3}, '\0');
  const size_t entry = SfntDirectoryEntry(program, "name");
  putSfntU32(program, entry + 8, static_cast<uint32_t>(program.size()));
  putSfntU32(program, entry + 12, static_cast<uint32_t>(table.size()));
  return program + table;
}

// The font as the one font of a TrueType collection.
inline std::string AsCollection(const std::string& program) {
  constexpr uint32_t kShift = 16; // the collection's header and its one offset
  std::string font = program;
  const size_t tables = sfntU16(font, 4);
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    putSfntU32(font, entry + 8, sfntU32(font, entry + 8) + kShift);
  }
  std::string header(kShift, '\0');
  header.replace(0, 4, "ttcf");
  putSfntU16(header, 4, 1); // version 1.0
  putSfntU32(header, 8, 1); // one font
  putSfntU32(header, 12, kShift);
  return header + font;
}

// The same font as a WOFF 1.0 file whose tables are stored uncompressed.
inline std::string AsWoff(const std::string& program) {
  const size_t tables = sfntU16(program, 4);
  std::string body;
  std::string directory;
  size_t sfntSize = 12 + 16 * tables;
  const size_t dataStart = 44 + 20 * tables;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = 12 + 16 * i;
    const uint32_t offset = sfntU32(program, entry + 8);
    const uint32_t length = sfntU32(program, entry + 12);
    std::string record(20, '\0');
    record.replace(0, 4, program, entry, 4);
    putSfntU32(record, 4, static_cast<uint32_t>(dataStart + body.size()));
    putSfntU32(record, 8, length);
    putSfntU32(record, 12, length);
    record.replace(16, 4, program, entry + 4, 4); // checksum
    directory += record;
    body += program.substr(offset, length);
    body.resize((body.size() + 3) & ~size_t{3}, '\0');
    sfntSize += (length + 3) & ~uint32_t{3};
  }
  std::string woff(44, '\0');
  woff.replace(0, 4, "wOFF");
  woff.replace(4, 4, program, 0, 4);
  putSfntU32(woff, 8, static_cast<uint32_t>(dataStart + body.size()));
  putSfntU16(woff, 12, static_cast<uint16_t>(tables));
  putSfntU32(woff, 16, static_cast<uint32_t>(sfntSize));
  return woff + directory + body;
}

} // namespace wendmark::test
