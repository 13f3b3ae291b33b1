/*
 * Reads the local clock and checks it twice: field by field against its range, then as a whole
 * against the system clock. For the second check the date becomes a day count, the offset is taken
 * off, and the rest must be UTC.
 */
#include "base/clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pagrino::platform {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Years start in March here, so a leap day comes last: 1 March gives 0, 1 January 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01: 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// The local reading less its offset is the system clock's UTC time.
TEST(Clock, LocalTimeAndOffsetAgreeWithTheSystemClock) {
  const LocalTime t = Now();
  const int64_t utcNow = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_LE(t.hour, 23);
  EXPECT_LE(t.minute, 59);
  EXPECT_LE(t.second, 60);
  EXPECT_GE(t.nanosecond, 0);
  EXPECT_LT(t.nanosecond, 1000000000);
  EXPECT_LE(std::abs(t.utcOffsetSeconds), 14 * 3600);
  EXPECT_EQ(t.utcOffsetSeconds % 900, 0) << "offsets are whole quarter hours";
  const int64_t local =
      daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  EXPECT_NEAR(static_cast<double>(local - t.utcOffsetSeconds), static_cast<double>(utcNow), 60.0);
}

} // namespace
} // namespace pagrino::platform
