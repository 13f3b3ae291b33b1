// Windows side of the environment seam: the environment is UTF-16, read through the wide API so
// that values outside the ANSI code page arrive whole.
#include "base/environment.h"
#include "base/wideText.h"

#include <windows.h>

namespace pagrino::platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  const std::wstring wideName = ToWide(name);
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD n =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      // An empty value and a missing variable both give 0; only the latter sets an error.
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        return std::nullopt;
      }
      return std::string();
    }
    if (n < value.size()) {
      value.resize(n);
      return FromWide(value);
    }
    // Too small: n is the size needed, with the terminating zero.
    value.assign(n, L'\0');
  }
}

} // namespace pagrino::platform
