#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace pagrino {

// What may happen between two characters, by Unicode's line breaking algorithm (UAX #14,
// without tailoring).
enum class BreakAction : uint8_t { None, Allowed, Mandatory };

// The break actions of a text: entry i is the one before text[i], entry text.size() the one at
// its end (always Mandatory); entry 0 is None.
std::vector<BreakAction> LineBreaks(std::u32string_view text);

// Whether a line may be cut before c when a word is wider than its column: never before a
// combining mark, a joiner or a variation selector, which belong to the character before
// them.
bool ExtendsCluster(char32_t c);

} // namespace pagrino
