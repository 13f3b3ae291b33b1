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

} // namespace wendmark::test
