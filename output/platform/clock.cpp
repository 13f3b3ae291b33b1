/*
 * Turns the system's real-time clock into local calendar fields, and such fields into text by a
 * layout of percent codes. One clock reading supplies both seconds and nanoseconds, so the fields
 * describe a single moment; formatting uses only the fields it is given.
 */
#include "output/platform/clock.h"

#include <cstdio>
#include <ctime>

namespace pagrino::platform {

LocalTime now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  LocalTime t;
  // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.nanosecond = ts.tv_nsec;
  t.utcOffsetSeconds = static_cast<int>(local.tm_gmtoff);
  return t;
}

std::string formatTime(const LocalTime& t, const std::string& layout) {
  std::string out;
  char buf[16];
  for (size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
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
    case 'm': n = t.month; break;
    case 'd': n = t.day; break;
    case 'H': n = t.hour; break;
    case 'M': n = t.minute; break;
    case 'S': n = t.second; break;
    case '%': out += '%'; continue;
    default:
      // An unknown code stays as written, so "%b" comes out as "%b".
      out += '%';
      out += f;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%02d", n);
    out += buf;
  }
  return out;
}

} // namespace pagrino::platform
