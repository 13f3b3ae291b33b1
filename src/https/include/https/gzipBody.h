#pragma once

#include "base/error.h"

#include <functional>
#include <memory>
#include <string_view>

namespace wendmark::http {

// Inflates a gzip-encoded body (RFC 1952) piece by piece as it arrives, so that neither the
// compressed nor the inflated body needs to be held whole. Several members one after the
// other make one body; anything else after a member is damage.
class GzipBody {
public:
  // Receives the inflated bytes in pieces of at most 16 KiB; an error it returns ends the
  // inflating and comes back from feed unchanged.
  using Sink = std::function<pagrino::Error(std::string_view inflated)>;

  GzipBody();
  ~GzipBody();
  GzipBody(const GzipBody&) = delete;
  GzipBody& operator=(const GzipBody&) = delete;

  // Inflates the next bytes of the body. The output before damage reaches the sink first.
  pagrino::Error feed(std::string_view compressed, const Sink& sink);
  // The body has ended: fails when it stopped in the middle of a member. An empty body is no
  // failure.
  pagrino::Error finish() const;

private:
  struct State;
  std::unique_ptr<State> state_;
};

} // namespace wendmark::http
