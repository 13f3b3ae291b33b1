#pragma once

#include "pdf/object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The cross-reference section: one entry per object number, of which only the listed ones
// (entry 0 and every written object) appear in the file.
namespace pagrino::pdf {

struct XRefEntry {
  enum class Kind : uint8_t { Unlisted, Free, TopLevel, InObjectStream };
  Kind kind = Kind::Unlisted;
  // TopLevel: byte offset; InObjectStream: number of the object stream; Free: next free number.
  int64_t field2 = 0;
  // TopLevel: generation; InObjectStream: index in the object stream; Free: generation.
  int field3 = 0;
};

// Bytes needed to hold value big-endian (at least 1).
int FieldWidth(int64_t value);

// Pairs of first number and count, one per run of consecutive listed numbers.
Array XRefIndex(const std::vector<XRefEntry>& entries);

// The cross-reference stream's records, before encoding: per listed entry, big-endian fields
// of 1, width2 and 2 bytes.
std::string XRefStreamRecords(const std::vector<XRefEntry>& entries, int width2);

// "xref", then per run a subsection line and its 20-byte entries. entryEnd is the two-byte
// end of each entry.
void AppendXRefTable(std::string& out, const std::vector<XRefEntry>& entries, std::string_view eol,
                     std::string_view entryEnd);

} // namespace pagrino::pdf
