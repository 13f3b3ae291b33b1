/*
 * Rewrites control characters as \xNN escapes, byte by byte, and passes tabs and other text
 * through unchanged.
 */
#include "base/escape.h"

#include "base/utf8.h"

namespace pagrino {
namespace {

void appendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
}

} // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = 1;
    const int32_t cp = DecodeRune(text, i, len);
    // A negative code point is escaped too. U+0085 is two bytes in UTF-8, so it becomes \xc2\x85.
    const bool control = cp < 0 || (cp < 0x20 && cp != '\t') || (cp >= 0x7f && cp <= 0x9f);
    if (control) {
      appendEscaped(out, text.substr(i, len));
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

} // namespace pagrino
