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

// Only a body without any length ends with its connection; the transports then want the
// server's TLS close before they take the end for the end.
TEST(Answer, EndsWithConnectionOnlyWithoutALength) {
  ClientSettings settings;
  const HttpsClient::StatusHandler ignore = [](std::string_view) {};
  std::string body;
  const struct {
    const char* head;
    bool endsWithConnection;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", true},
      {"HTTP/1.0 200 OK\r\n\r\n", true},
      {"HTTP/1.1 404 Not Found\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n", false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n", false},
      // Chunks that are not the last coding do not frame the body.
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked, gzip\r\n\r\n", true},
      {"HTTP/1.1 204 No Content\r\n\r\n", false},
      {"HTTP/1.1 304 Not Modified\r\n\r\n", false},
      {"HTTP/1.1 302 Found\r\nLocation: b\r\n\r\n", false}, // its body is not used
      {"HTTP/1.1 200 OK\r\n", false},                       // no head yet
      // An interim answer's headers are not the final answer's.
      {"HTTP/1.1 100 Continue\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", true},
  };
  for (const auto& c : cases) {
    Answer a(
        Answer::Setup{&settings, Clock::now() + std::chrono::seconds(10), false, &ignore, &body});
    EXPECT_TRUE(a.headerBlock(c.head));
    EXPECT_EQ(a.endsWithConnection(), c.endsWithConnection) << c.head;
  }
}

} // namespace
} // namespace wendmark::http
