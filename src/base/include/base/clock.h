#pragma once

#include <cstdint>
#include <string>

namespace pagrino::platform {

// A reading of the wall clock in the local time zone.
struct LocalTime {
  int year = 1970;
  int month = 1; // 1..12
  int day = 1;   // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t nanosecond = 0;
  int utcOffsetSeconds = 0; // east of UTC is positive
};

// The current local time. The program always reads the real clock; tests pass fixed values
// to the functions that take a LocalTime instead of calling this.
LocalTime Now();

// strftime-style layout (%Y %m %d %H %M %S and %% are understood) applied to a reading.
std::string FormatTime(const LocalTime& t, const std::string& layout);

} // namespace pagrino::platform
