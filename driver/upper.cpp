/*
 * Upper-cases UTF-8 text one code point at a time. upperCase decodes a sequence, maps it through
 * toUpperSimple, which searches a sorted table of ranges, and encodes the result only when it
 * differs. Bytes that do not decode are copied unchanged, so malformed input neither stops the
 * loop nor gets lost.
 */
#include "driver/upper.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace wendmark {
namespace {

// Covers first, first + stride and so on up to last; each of these maps to itself plus delta.
struct UpperRange {
  char32_t first;
  char32_t last;
  int32_t stride;
  int32_t delta;
};

// Must stay sorted by first and free of overlaps, because the binary search ends in a test of a
// single range.
constexpr UpperRange kUpperRanges[] = {
#include "driver/upperTable.inc"
};

// Decodes one well-formed UTF-8 sequence at s[i]; returns its length, or 0 when the bytes
// there do not form one (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
// truncated sequence).
size_t decodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  size_t len = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1Fu;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0Fu;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop so that s[i + k] stays inside the text.
  if (s.size() - i < len) {
    return 0;
  }
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0u) != 0x80u) {
      return 0;
    }
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // E0 80 80 decodes to 0, below the three-byte minimum 0x800, and is refused as overlong.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return len;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

char32_t toUpperSimple(char32_t cp) {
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
  // With first 0x101 and stride 2, 0x103 is 2 away and maps, while 0x102 is 1 away and stays.
  if (cp > r.last || (cp - r.first) % static_cast<char32_t>(r.stride) != 0) {
    return cp;
  }
  return static_cast<char32_t>(static_cast<int32_t>(cp) + r.delta);
}

std::string upperCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const size_t len = decodeUtf8(text, i, cp);
    if (len == 0) {
      // Moving on by one byte lets decoding resume at the next valid lead byte.
      out += text[i++];
      continue;
    }
    const char32_t up = toUpperSimple(cp);
    if (up == cp) {
      out.append(text.substr(i, len));
    } else {
      appendUtf8(out, up);
    }
    i += len;
  }
  return out;
}

} // namespace wendmark
