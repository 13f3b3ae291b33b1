/*
 * Builds an error's text from a printf-style format, measuring it first and then printing.
 */
#include "base/error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace pagrino {

Error Error::format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass uses up args, so printing needs its own copy.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text;
  if (n > 0) {
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, again);
    text.assign(buf.data(), static_cast<size_t>(n));
  }
  va_end(again);
  return msg(std::move(text));
}

} // namespace pagrino
