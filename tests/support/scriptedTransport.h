#pragma once

#include "https/answer.h"
#include "https/transport.h"

#include <string>
#include <utility>
#include <vector>

// A transport without a network: each exchange plays the next scripted answer into the
// Answer, the way a real transport hands over what arrives, and records the request.
namespace wendmark::http::testing {

struct ScriptedAnswer {
  // The status line and headers with their line ends; an answer cut off within its head
  // simply stops early.
  std::string head;
  // The body in the pieces the connection delivers, content coding kept.
  std::vector<std::string> body;
  // The transport's own failure after the pieces (a broken connection); empty for an answer
  // that ended as its framing says.
  std::string failure;
};

class ScriptedTransport final : public Transport {
public:
  explicit ScriptedTransport(std::vector<ScriptedAnswer> answers) : answers_(std::move(answers)) {}

  pagrino::Error exchange(const Request& request, Answer& answer) override {
    requests.push_back(request);
    if (next_ >= answers_.size()) {
      return pagrino::Error::msg("connection refused");
    }
    const ScriptedAnswer& a = answers_[next_++];
    answer.requestSent(Clock::now());
    // A real transport ends the exchange when the answer wants no more; it then reports a
    // failure of its own, which the answer's reason outranks.
    if (!answer.headerBlock(a.head)) {
      return pagrino::Error::msg("ended by the answer");
    }
    for (const std::string& piece : a.body) {
      if (!answer.bodyBytes(piece)) {
        return pagrino::Error::msg("ended by the answer");
      }
    }
    return a.failure.empty() ? pagrino::Error() : pagrino::Error::msg(a.failure);
  }

  std::vector<Request> requests;

private:
  std::vector<ScriptedAnswer> answers_;
  size_t next_ = 0;
};

} // namespace wendmark::http::testing
