/*
 * Expands percent fields of a layout from a broken-down time, in one pass.
 */
#include "base/clock.h"

#include <cstdio>

namespace pagrino::platform {

std::string FormatTime(const LocalTime& t, const std::string& layout) {
  std::string out;
  char buf[16];
  for (size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    // A percent sign at the very end has no field letter after it, so "100%" stays as it is.
    if (c != '%' || i + 1 == layout.size()) {
      out += c;
      continue;
    }
    const char f = layout[++i];
    int n = -1;
    switch (f) {
    case 'Y':
      std::snprintf(buf, sizeof buf, "%04d", t.year);
      out += buf;
      continue;
    case 'm':
      n = t.month;
      break;
    case 'd':
      n = t.day;
      break;
    case 'H':
      n = t.hour;
      break;
    case 'M':
      n = t.minute;
      break;
    case 'S':
      n = t.second;
      break;
    case '%':
      out += '%';
      continue;
    // An unknown field is copied with its percent sign: "%y" gives "%y".
    default:
      out += '%';
      out += f;
      continue;
    }
    // Month 3 prints as "03".
    std::snprintf(buf, sizeof buf, "%02d", n);
    out += buf;
  }
  return out;
}

} // namespace pagrino::platform
