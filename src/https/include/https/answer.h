#pragma once

#include "base/error.h"
#include "https/gzipBody.h"
#include "https/httpsClient.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace wendmark::http {

using Clock = std::chrono::steady_clock;

// One answer as it arrives, whatever the transport that carries it: the status line and the
// headers, then the body. It decides what the answer is (a redirect to follow, the final
// answer, or nothing yet), hands the final answer's status line to the status handler,
// decompresses its body, and holds the limits of size and time. Every call from the
// transport returns false once nothing more of the answer is wanted; the transport then ends
// the exchange.
class Answer {
public:
  enum class Kind {
    Incomplete, // the head has not arrived whole
    Redirect,   // a redirect status with a Location
    Final,      // any other answer: its status line has gone to the status handler
  };

  struct Setup {
    const ClientSettings* settings = nullptr;
    Clock::time_point deadline;
    // A redirect now would be one request too many.
    bool lastRequest = false;
    const HttpsClient::StatusHandler* onStatus = nullptr;
    // The final answer's body is appended here.
    std::string* body = nullptr;
  };

  explicit Answer(const Setup& setup);

  // One line of the head, with or without its line end; the status line comes first and an
  // empty line ends the head. Interim answers (1xx other than 101) are passed over.
  bool headerLine(std::string_view line);
  // A whole head, or several lines of one, separated by CR LF or LF.
  bool headerBlock(std::string_view lines);
  // The next bytes of the body as the connection delivers them, still compressed.
  bool bodyBytes(std::string_view bytes);
  // When the request was written out; the header time limit counts from here.
  void requestSent(Clock::time_point at);
  // The transport calls this while it waits, at least once a second.
  bool checkTime(Clock::time_point now);

  Kind kind() const { return kind_; }
  // The redirect's Location value as the server sent it (trimmed).
  const std::string& location() const { return location_; }
  // The answer is a redirect although the request was the last one allowed.
  bool redirectLimitReached() const { return limitReached_; }
  // Why the answer ended the exchange early; empty when it did not, or when it only stopped
  // reading a redirect's body that is of no use.
  const std::string& failure() const { return failure_; }

  // The final answer gives no length for its body (no Content-Length, no chunks): it ends
  // where the connection does, which only the server's TLS close tells from a cut.
  bool endsWithConnection() const;

  // The body arrived whole as the transport sees it: a compressed body must have ended too.
  pagrino::Error finish();

private:
  bool stop(std::string cause);
  bool headComplete();
  pagrino::Error append(std::string_view bytes);

  Setup setup_;
  Kind kind_ = Kind::Incomplete;
  int status_ = 0;
  bool inHead_ = false; // a status line has been read and the head goes on
  std::string statusText_;
  bool sawLocation_ = false;
  std::string location_;
  std::string contentEncoding_;
  std::optional<std::string> contentLength_; // the first value given
  bool chunked_ = false;
  size_t headBytes_ = 0;
  size_t rawBodyBytes_ = 0;
  size_t bodyBytes_ = 0; // of the final answer, after decompression
  std::optional<Clock::time_point> sentAt_;
  bool limitReached_ = false;
  bool stopped_ = false;
  std::string failure_;
  std::optional<GzipBody> gzip_;
};

// The failure texts that the limits give, for callers that match them.
std::string BodyLimitCause(size_t limit);
// An answer that gives Content-Length twice, or as a list, with values that differ.
std::string ConflictingLengthsCause(std::string_view first, std::string_view second);
std::string HeadLimitCause(size_t limit);
std::string TimeLimitCause(std::chrono::milliseconds limit);
inline constexpr std::string_view HeaderTimeoutCause = "timeout awaiting response headers";
// A body without a length whose end the server did not confirm with its TLS close (on Windows,
// whose HTTP library cannot tell that close from a dropped connection, never): it may have
// been cut anywhere.
inline constexpr std::string_view UnconfirmedEndCause =
    "the answer has no length and its end is not confirmed by the server's TLS close: the body "
    "may be cut off";

} // namespace wendmark::http
