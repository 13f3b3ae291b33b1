#include "driver/addressText.h"

namespace wendmark {

std::string EscapeJSONString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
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

std::string JoinAddress(std::string_view name, std::string_view addrLn1, std::string_view town,
                        std::string_view postCode) {
  std::string out = EscapeJSONString(EscapePlaceholders(name));
  for (const std::string_view value : {addrLn1, town, postCode}) {
    out += kAddressSeparator;
    out += EscapeJSONString(EscapePlaceholders(value));
  }
  return out;
}

} // namespace wendmark
