// Windows side of the clock seam: one reading of the system clock, turned into local time with
// the time-zone rules in force on that date.
#include "base/clock.h"

#include <windows.h>

namespace pagrino::platform {
namespace {

constexpr int64_t kTicksPerSecond = 10000000; // FILETIME counts 100 ns

int64_t ticks(const FILETIME& ft) {
  return static_cast<int64_t>((static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
}

} // namespace

LocalTime Now() {
  FILETIME utcTime{};
  GetSystemTimePreciseAsFileTime(&utcTime);
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  FileTimeToSystemTime(&utcTime, &utc);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    local = utc;
  }
  FILETIME localTime{};
  if (!SystemTimeToFileTime(&local, &localTime)) {
    localTime = utcTime;
  }
  // Both readings lost the fraction of the millisecond alike; their difference is the offset.
  FILETIME utcWhole{};
  SystemTimeToFileTime(&utc, &utcWhole);
  const int64_t offsetTicks = ticks(localTime) - ticks(utcWhole);

  LocalTime t;
  t.year = local.wYear;
  t.month = local.wMonth;
  t.day = local.wDay;
  t.hour = local.wHour;
  t.minute = local.wMinute;
  t.second = local.wSecond;
  t.nanosecond = (ticks(utcTime) % kTicksPerSecond) * 100;
  t.utcOffsetSeconds = static_cast<int>(offsetTicks / kTicksPerSecond);
  return t;
}

} // namespace pagrino::platform
