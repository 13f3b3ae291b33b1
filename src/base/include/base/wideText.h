#pragma once

#include "base/utf8.h"

#include <string>
#include <string_view>

// Texts for the Windows API, whose wide characters are UTF-16 code units. Only the Windows
// sides of the seams include this.
namespace pagrino::platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide characters are UTF-16 code units");

inline std::wstring ToWide(std::string_view utf8) {
  const std::u16string units = ToUTF16(utf8);
  return std::wstring(units.begin(), units.end());
}

inline std::string FromWide(std::wstring_view wide) {
  const std::u16string units(wide.begin(), wide.end());
  return FromUTF16(units);
}

} // namespace pagrino::platform
