/*
 * Prepares address text for the page description: percent signs are doubled, JSON string escapes
 * are added, and the lines are joined by a separator.
 */
#include "driver/addressText.h"

namespace wendmark {

std::string EscapeJSONString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
    // characters in the test below.
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

std::string EscapePlaceholders(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '%') {
      out += '%';
    }
  }
  return out;
}

std::string JoinAddress(const PostalAddress& parts) {
  std::string out = EscapeJSONString(EscapePlaceholders(parts.name));
  auto line = [&out](std::string_view value) {
    // The separator is already in escaped form; passing it through EscapeJSONString would double
    // its reverse solidus and lose the line break.
    out += kAddressSeparator;
    out += EscapeJSONString(EscapePlaceholders(value));
  };
  line(parts.addrLn1);
  // Real answers put the street or the building in these; without them the post goes astray.
  for (const std::string_view more : {parts.addrLn2, parts.addrLn3}) {
    if (!more.empty()) {
      line(more);
    }
  }
  line(parts.town);
  line(parts.postCode);
  return out;
}

} // namespace wendmark
