/*
 * Upper-cases text one code point at a time, without regard to locale or neighbouring characters.
 * UpperCase walks the UTF-8 bytes, hands each decoded rune to ToUpperSimple and copies unchanged
 * runes straight from the input. ToUpperSimple settles ASCII by arithmetic and looks up the rest
 * in a table of ranges.
 */
#include "driver/upper.h"

#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace wendmark {
namespace {

struct UpperRange {
  char32_t first;
  char32_t last;
  int32_t stride;
  int32_t delta;
};

// Must be sorted by first, without overlaps, or the binary search lands on the wrong range.
constexpr UpperRange kUpperRanges[] = {
#include "upperTable.inc"
};

} // namespace

char32_t ToUpperSimple(char32_t cp) {
  if (cp >= U'a' && cp <= U'z') {
    return cp - 32;
  }
  if (cp < 0x80) {
    return cp;
  }
  // The last range that starts at or before cp.
  const auto* it = std::upper_bound(std::begin(kUpperRanges), std::end(kUpperRanges), cp,
                                    [](char32_t c, const UpperRange& r) { return c < r.first; });
  if (it == std::begin(kUpperRanges)) {
    return cp;
  }
  const UpperRange& r = *(it - 1);
  // A stride of 2 maps first, first + 2 and so on; the code points between stay unchanged.
  if (cp > r.last || (cp - r.first) % static_cast<char32_t>(r.stride) != 0) {
    return cp;
  }
  return static_cast<char32_t>(static_cast<int32_t>(cp) + r.delta);
}

std::string UpperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    const int32_t rune = pagrino::DecodeRune(text, i, len);
    if (rune < 0) {
      // Not UTF-8: the byte stays as it is.
      out += text[i++];
      continue;
    }
    const auto cp = static_cast<char32_t>(rune);
    const char32_t up = ToUpperSimple(cp);
    if (up == cp) {
      out.append(text.substr(i, len));
    } else {
      pagrino::AppendRune(out, static_cast<int32_t>(up));
    }
    i += len;
  }
  return out;
}

} // namespace wendmark
