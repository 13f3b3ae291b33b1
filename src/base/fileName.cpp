#include "base/fileName.h"

#include "base/utf8.h"

#include <array>

namespace pagrino::platform {
namespace {

std::string hexBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 0xf];
  }
  return out;
}

bool isControl(int32_t cp) { return cp >= 0 && (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)); }

// The device that Windows finds behind a name in any folder, upper-cased, if there is one. It
// reads only the part before the first dot, without its final blanks, and ignores letter case:
// "nul", "NUL.pdf" and "Nul .txt" are all the null device. COM and LPT take a digit 1 to 9 or
// a superscript one, two or three.
std::optional<std::string> windowsDevice(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') {
    stem.remove_suffix(1);
  }
  std::string upper(stem);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN",    "AUX",
                                                               "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view device : kDevices) {
    if (upper == device) {
      return upper;
    }
  }
  const std::string_view prefix = std::string_view(upper).substr(0, 3);
  if (prefix != "COM" && prefix != "LPT") {
    return std::nullopt;
  }
  const std::string_view number = std::string_view(upper).substr(3);
  const bool digit = number.size() == 1 && number[0] >= '1' && number[0] <= '9';
  const bool superscript = number == "\xc2\xb9" || number == "\xc2\xb2" || number == "\xc2\xb3";
  if (digit || superscript) {
    return upper;
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> PlainFileNameProblem(std::string_view name, NameRules rules) {
  const bool windows = rules == NameRules::Windows;
  for (size_t i = 0; i < name.size();) {
    size_t len = 1;
    const int32_t cp = DecodeRune(name, i, len);
    if (cp == '/' || cp == '\\') {
      return "holds the path separator \"" + std::string(1, name[i]) + "\"";
    }
    if (isControl(cp)) {
      return "holds the control character " + hexBytes(name.substr(i, len));
    }
    if (windows && cp == ':') {
      return std::string("holds a colon, which names a drive or a stream on Windows");
    }
    i += len;
  }
  if (!windows) {
    return std::nullopt;
  }
  if (const auto device = windowsDevice(name)) {
    return "names the device " + *device + " on Windows";
  }
  if (!name.empty() && name.back() == '.') {
    return std::string("ends in a dot, which Windows drops from a file name");
  }
  if (!name.empty() && name.back() == ' ') {
    return std::string("ends in a blank, which Windows drops from a file name");
  }
  return std::nullopt;
}

} // namespace pagrino::platform
