#include "driver/application.h"
#include "driver/logger.h"
#include "support/warningCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wendmark {
namespace {

TEST(WarningLine, LocalTimePrefixAndClosingLineFeed) {
  pagrino::platform::LocalTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 5;
  t.hour = 9;
  t.minute = 7;
  t.second = 2;
  t.nanosecond = 999999999;
  EXPECT_EQ(WarningLine(t, "open temp__.json: Permission denied"),
            "2024/03/05 09:07:02 WARN: open temp__.json: Permission denied\n");
  EXPECT_EQ(WarningLine(t, "ends in a line feed\n"),
            "2024/03/05 09:07:02 WARN: ends in a line feed\n\n");
  EXPECT_EQ(WarningLine(t, ""), "2024/03/05 09:07:02 WARN: \n");
  t = {};
  t.year = 2026;
  t.month = 12;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = 59;
  EXPECT_EQ(WarningLine(t, "x"), "2026/12/31 23:59:59 WARN: x\n");
}

TEST(ApplicationFail, WritesOneWarningAndSetsTheFlag) {
  test::WarningCapture capture;
  Application app;
  app.fail("first");
  app.fail("second");
  EXPECT_TRUE(app.hasError);
  EXPECT_EQ(test::Unstamped(capture.text()), "@ WARN: first\n@ WARN: second\n");
}

} // namespace
} // namespace wendmark
