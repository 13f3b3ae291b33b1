/*
 * Converts text between UTF-8, UTF-16 and UTF-32, and writes UTF-16 units as hexadecimal. The
 * conversions from UTF-8 step through DecodeRune and advance by the len it reports, so a bad byte
 * costs exactly one step and becomes U+FFFD. On the way to UTF-16, forEachUTF16Unit splits
 * characters into surrogate pairs; FromUTF16 joins them again and encodes the result through
 * AppendRune.
 */
#include "base/utf8.h"

namespace pagrino {

// The caller must keep i below s.size(). len stays 1 until the whole sequence has passed, so after
// a failure the caller resumes at the very next byte: E2 82 41 gives -1, -1, then 'A'.
int32_t DecodeRune(std::string_view s, size_t i, size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b0 < 0x80) {
    return b0;
  }
  size_t n = 0;
  int32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3;
    cp = b0 & 0x07;
  } else {
    return -1;
  }
  if (i + n >= s.size()) {
    return -1;
  }
  for (size_t k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr int32_t minFor[] = {0, 0x80, 0x800, 0x10000};
  // Only the shortest form of a character passes: C0 80 decodes to 0, below the two-byte minimum
  // of 0x80, and is refused.
  if (cp < minFor[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return -1;
  }
  len = n + 1;
  return cp;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

void AppendRune(std::string& out, int32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string ToValidUTF8(std::string_view s) {
  size_t i = 0;
  // Most texts are plain ASCII or valid already: copy them in one go.
  for (size_t len = 1; i < s.size(); i += len) {
    if (DecodeRune(s, i, len) < 0) {
      break;
    }
  }
  std::string out(s.substr(0, i));
  if (i == s.size()) {
    return out;
  }
  // A replaced byte grows from one byte to three, so the 8 spare bytes cover four replacements
  // before the string has to grow.
  out.reserve(s.size() + 8);
  for (size_t len = 1; i < s.size(); i += len) {
    const int32_t cp = DecodeRune(s, i, len);
    if (cp < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(s.substr(i, len));
    }
  }
  return out;
}

std::u32string ToUTF32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0, len = 1; i < s.size(); i += len) {
    const int32_t cp = DecodeRune(s, i, len);
    out += cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp);
  }
  return out;
}

namespace {

// Hands emit the UTF-16 code units of c: a surrogate pair above U+FFFF.
template <class Emit> void forEachUTF16Unit(char32_t c, Emit emit) {
  // For U+1F600, v is 0xF600, which gives the units D83D and DE00.
  if (c > 0xFFFF) {
    const char32_t v = c - 0x10000;
    emit(0xD800 + (v >> 10));
    emit(0xDC00 + (v & 0x3FF));
  } else {
    emit(c);
  }
}

} // namespace

void AppendHex4(std::string& out, unsigned v) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) {
    out += kHex[(v >> shift) & 0xF];
  }
}

void AppendUTF16Hex(std::string& out, std::u32string_view text) {
  for (char32_t c : text) {
    forEachUTF16Unit(c, [&out](char32_t unit) { AppendHex4(out, unit); });
  }
}

std::u16string ToUTF16(std::string_view s) {
  std::u16string out;
  // No sequence gives more UTF-16 units than it has bytes: the longest, four bytes, makes a pair.
  out.reserve(s.size());
  for (size_t i = 0, len = 1; i < s.size(); i += len) {
    const int32_t cp = DecodeRune(s, i, len);
    forEachUTF16Unit(cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp),
                     [&out](char32_t unit) { out.push_back(static_cast<char16_t>(unit)); });
  }
  return out;
}

std::string FromUTF16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int32_t cp = s[i];
    // A high surrogate at the end of the text, or before anything but a low one, becomes U+FFFD
    // alone, and the unit after it is read afresh.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendRune(out, cp);
  }
  return out;
}

} // namespace pagrino
