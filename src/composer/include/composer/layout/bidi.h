#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace pagrino {

// A run of one direction within a line: characters [start, start + length) of the line.
struct BidiRun {
  size_t start = 0, length = 0;
  bool rtl = false;
};

// The directional runs of one line by Unicode's bidirectional algorithm (UAX #9), in the order
// they are drawn, left to right. rtl gives the paragraph's base direction (left to right
// otherwise). A line of one direction is one run.
std::vector<BidiRun> VisualRuns(std::u32string_view line, bool rtl);

// The character drawn for c in a right-to-left run: a bracket's mirror image, else c.
char32_t Mirrored(char32_t c);

} // namespace pagrino
