#include "composer/layout/placeholders.h"

#include "base/version.h"

#include <charconv>

namespace pagrino {

namespace {

void appendInt(std::string& out, int v) {
  char tmp[16];
  auto res = std::to_chars(tmp, tmp + sizeof tmp, v);
  out.append(tmp, res.ptr);
}

} // namespace

std::string ExpandPlaceholders(const std::string& value, const std::string& tsLayout,
                               const platform::LocalTime& now, int pageNr, int pageCount) {
  std::string out;
  out.reserve(value.size());
  bool pending = false; // a "%" waits for the byte that says what it means
  for (char c : value) {
    if (!pending) {
      if (c == '%') {
        pending = true;
      } else {
        out += c;
      }
      continue;
    }
    switch (c) {
    case '%':
      out += '%'; // "%%" is a percent sign, so that any text can be written to print as it is
      break;
    case 'p':
      appendInt(out, pageNr);
      break;
    case 'P':
      appendInt(out, pageCount);
      break;
    case 't':
      out += platform::FormatTime(now, tsLayout);
      break;
    case 'v':
      out += kVersionLabel;
      break;
    default:
      out += c; // an unknown placeholder loses its "%"
    }
    pending = false;
  }
  return out;
}

} // namespace pagrino
