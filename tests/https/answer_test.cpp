#include "https/answer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace wendmark::http {
namespace {

std::string okHead() { return "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\n"; }

TEST(Answer, TimeLimits) {
  ClientSettings settings;
  settings.headerLimit = std::chrono::milliseconds(1000);
  const Clock::time_point t0 = Clock::now();
  const HttpsClient::StatusHandler ignore = [](std::string_view) {};
  std::string body;
  auto answer = [&](Clock::time_point deadline) {
    return Answer(Answer::Setup{&settings, deadline, false, &ignore, &body});
  };

  // The header limit counts from the request being sent, and only until the head is in.
  Answer waiting = answer(t0 + std::chrono::seconds(10));
  EXPECT_TRUE(waiting.checkTime(t0 + std::chrono::seconds(5)));
  waiting.requestSent(t0 + std::chrono::seconds(1));
  EXPECT_TRUE(waiting.checkTime(t0 + std::chrono::milliseconds(2000)));
  EXPECT_FALSE(waiting.checkTime(t0 + std::chrono::milliseconds(2001)));
  EXPECT_EQ(waiting.failure(), "timeout awaiting response headers");

  Answer arrived = answer(t0 + std::chrono::seconds(10));
  arrived.requestSent(t0);
  EXPECT_TRUE(arrived.headerBlock(okHead()));
  EXPECT_TRUE(arrived.checkTime(t0 + std::chrono::seconds(9)));
  EXPECT_FALSE(arrived.checkTime(t0 + std::chrono::seconds(10)));
  EXPECT_EQ(arrived.failure(), "timed out: the exchange took longer than 10 s");

  // Data that keeps coming does not hold the deadline off.
  Answer late = answer(Clock::now() - std::chrono::milliseconds(1));
  EXPECT_TRUE(late.headerBlock(okHead()));
  EXPECT_FALSE(late.bodyBytes("x"));
  EXPECT_EQ(late.failure(), "timed out: the exchange took longer than 10 s");
  EXPECT_EQ(body, "");

  EXPECT_EQ(TimeLimitCause(std::chrono::milliseconds(1500)),
            "timed out: the exchange took longer than 1500 ms");
}

} // namespace
} // namespace wendmark::http
