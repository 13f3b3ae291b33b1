#pragma once

#include "base/error.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The HTTPS client seam: one GET with the directory's client settings. On Linux the
// implementation loads libcurl when the first request is made, so a program run that never
// looks anything up never loads it; on Windows it uses WinHTTP, which is part of the system.
namespace wendmark::http {

struct ClientSettings {
  // The whole exchange: connecting, the handshake, every redirect, the headers and the body.
  std::chrono::milliseconds overallLimit{10000};
  // From the request being sent to the arrival of the answer's headers.
  std::chrono::milliseconds headerLimit{10000};
  // An idle kept-alive connection is closed after this.
  std::chrono::milliseconds idleLimit{10000};
  // Requests sent in all, the first one and every redirect.
  int maxRequests = 10;
};

// What became of a GET. At most one of the two is set.
struct [[nodiscard]] GetOutcome {
  // No answer: `Get "<address>": <cause>`, or `parse "<address>": <cause>` for an address
  // that cannot be read.
  pagrino::Error request;
  // The answer came but its body broke off: the cause alone.
  pagrino::Error read;
};

class HttpsClient {
public:
  // Receives the final answer's status line (code, blank, reason phrase as sent) as soon as
  // its headers have arrived, before any of the body is read.
  using StatusHandler = std::function<void(std::string_view statusLine)>;

  virtual ~HttpsClient() = default;

  // GETs the address, following redirects, and appends the final answer's body to `body` as
  // bytes. After a failed read `body` holds the part that arrived.
  virtual GetOutcome get(const std::string& address, const StatusHandler& onStatus,
                         std::string& body) = 0;
};

std::unique_ptr<HttpsClient> MakeHttpsClient(const ClientSettings& settings = {});

} // namespace wendmark::http
