#pragma once

#include "base/error.h"
#include "https/answer.h"
#include "https/httpsClient.h"

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace wendmark::http {

// One request as the transport sends it.
struct Request {
  // The address without its fragment, percent-encoded; already checked.
  std::string address;
  // The Referer header's value; empty for none.
  std::string referer;
  // The end of the whole exchange, redirects included.
  Clock::time_point deadline;
};

// Besides Host and the transport's own User-Agent, the one request header of every request.
// The transport sends no Accept header, no cookies and no authentication, and it neither
// decompresses the body nor follows redirects itself.
inline constexpr std::string_view AcceptEncodingHeader = "Accept-Encoding: gzip";

// Moves the bytes of one GET: HTTP/1.1 over TLS 1.2 or later with the server's certificate
// verified for its host name, a direct connection (no proxy), keep-alive between the
// requests of one GET. What the answer means is left to the Answer.
class Transport {
public:
  virtual ~Transport() = default;

  // Sends the request and hands the answer to `answer` as it arrives: the head line by line
  // (or in blocks), then the body's bytes as the connection delivers them, with any transfer
  // coding (chunks) removed but the content coding (gzip) kept. Tells `answer` when the
  // request was written out and calls its checkTime at least once a second while waiting;
  // a transport whose own timer ends the exchange at the deadline calls
  // checkTime(request.deadline), so that the failure reads the same on every platform.
  // Ends the exchange as soon as a call to `answer` returns false. Returns the transport's
  // own failure (name resolution, connection, TLS, time, a body shorter than its framing
  // says), or success when the answer ended as its framing says.
  virtual pagrino::Error exchange(const Request& request, Answer& answer) = 0;
};

// The platform's transport: libcurl (linked in) on Linux, WinHTTP on Windows.
std::unique_ptr<Transport> MakeTransport(const ClientSettings& settings);

} // namespace wendmark::http
