/*
 * Pins the exact text of a warning line and how Application::fail reports through it. Two tests
 * give WarningLine a fixed local time, so the stamp is known in full; the last captures what fail
 * writes and compares it with the stamp replaced by @.
 */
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
  // One nanosecond short of the next second: the stamp must still say 02, so the fraction is cut
  // off and not rounded.
  t.nanosecond = 999999999;
  EXPECT_EQ(WarningLine(t, "open temp__.json: Permission denied"),
            "2024/03/05 09:07:02 WARN: open temp__.json: Permission denied\n");
  EXPECT_EQ(WarningLine(t, "x"), "2024/03/05 09:07:02 WARN: x\n");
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

// Whatever stands in the text, the warning is one line without control sequences: a file name
// of the user's, a system's reason, an answer's text. Texts escaped before stay as they are.
TEST(WarningLine, EscapesControlsInTheText) {
  pagrino::platform::LocalTime t;
  t.year = 2024;
  t.month = 3;
  t.day = 5;
  const std::string stamp = "2024/03/05 00:00:00 WARN: ";
  EXPECT_EQ(WarningLine(t, "open A\x1b[31m/B.pdf: No such file or directory"),
            stamp + "open A\\x1b[31m/B.pdf: No such file or directory\n");
  EXPECT_EQ(WarningLine(t, "ends in a line feed\n"), stamp + "ends in a line feed\\x0a\n");
  EXPECT_EQ(WarningLine(t, "two\r\nlines"), stamp + "two\\x0d\\x0alines\n");
  EXPECT_EQ(WarningLine(t, "tab\tstays, T\xc5\xb7 too"), stamp + "tab\tstays, T\xc5\xb7 too\n");
  // A lone \xe9 is no valid UTF-8, and C2 9B encodes the control U+009B; both are written byte by
  // byte as escapes.
  EXPECT_EQ(WarningLine(t, "caf\xe9 \xc2\x9b"), stamp + "caf\\xe9 \\xc2\\x9b\n");
  // The backslashes already in the text are not doubled.
  EXPECT_EQ(WarningLine(t, "Get \"R10\\x1b]0;owned\\x07\": stopped"),
            stamp + "Get \"R10\\x1b]0;owned\\x07\": stopped\n");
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
