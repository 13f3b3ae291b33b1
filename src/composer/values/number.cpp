/*
 * Reads decimal numbers as double or float and tests for plain integers. The parse template first
 * holds the text to the grammar in wellFormed, then lets std::from_chars convert it, and sorts
 * failures into syntax errors and range errors.
 */
#include "composer/values/number.h"

#include "composer/messages.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pagrino {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Wants an optional sign, at least one digit before or after an optional point, and at least one
// digit after an exponent mark. So "5." and ".5" pass, while "." and "1e" fail. It also keeps out
// "inf" and "nan", which from_chars would accept.
bool wellFormed(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) {
    ++i;
    ++digits;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) {
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      ++i;
    }
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) {
      ++i;
      ++expDigits;
    }
    if (expDigits == 0) {
      return false;
    }
  }
  return i == s.size();
}

Error syntaxError(std::string_view s) { return msg::CannotReadNumber(s); }

Error rangeError(std::string_view s) { return msg::NumberOutOfRange(s); }

template <class T> Result<T> parse(std::string_view s) {
  if (!wellFormed(s)) {
    return syntaxError(s);
  }
  // from_chars takes no leading '+'.
  std::string_view body = s;
  if (!body.empty() && body.front() == '+') {
    body.remove_prefix(1);
  }
  T v{};
  auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; only overflow is a fault.
    const std::string text(body);
    errno = 0;
    // from_chars reports overflow and underflow alike, so the size of the value tells them apart:
    // as a float, 1e50 is refused and 1e-50 becomes 0. The copy above supplies the terminating
    // null that strtod needs.
    const double d = std::strtod(text.c_str(), nullptr);
    if (std::isinf(d) || std::fabs(d) > 1.0) {
      return rangeError(s);
    }
    return static_cast<T>(0);
  }
  if (ec != std::errc() || ptr != body.data() + body.size()) {
    return syntaxError(s);
  }
  return v;
}

} // namespace

Result<double> ParseNumber(std::string_view s) { return parse<double>(s); }

Result<float> ParseNumber32(std::string_view s) { return parse<float>(s); }

// An empty text or a lone sign is no integer. The length is not limited, so true does not mean
// that the value fits an integer type.
bool IsDecimalInteger(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    ++i;
  }
  if (i == s.size()) {
    return false;
  }
  for (; i < s.size(); ++i) {
    if (!isDigit(s[i])) {
      return false;
    }
  }
  return true;
}

} // namespace pagrino
