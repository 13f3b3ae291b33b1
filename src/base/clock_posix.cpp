// POSIX side of the clock seam.
#include "base/clock.h"

#include <cstdio>
#include <ctime>

namespace pagrino::platform {

LocalTime Now() {
  timespec ts{};
  // One reading supplies both the calendar fields and the nanoseconds, so the fraction belongs to
  // that second.
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  LocalTime t;
  // tm_year counts from 1900: 125 means 2025.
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

} // namespace pagrino::platform
