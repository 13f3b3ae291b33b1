/*
 * Carries out one GET from address to outcome, following redirects itself while the Transport
 * handles one exchange at a time. The address is checked, encoded and limited to http and https
 * before anything is sent. Each turn of the loop gives the transport a Request and a fresh Answer,
 * whose kind decides whether the GET ends or moves on to the Location. Once an answer is Final,
 * failures go to the outcome's read; until then they go to its request.
 */
#include "https/fetch.h"

#include "https/escape.h"
#include "https/url.h"

#include <utility>

namespace wendmark::http {
namespace {

using pagrino::Error;
template <class T> using Result = pagrino::Result<T>;

Error getFailure(std::string_view address, std::string_view cause) {
  return Error::msg("Get \"" + std::string(address) + "\": " + std::string(cause));
}

bool isHttps(std::string_view address) { return EqualsFolded(SchemeOf(address), "https"); }

bool isHttp(std::string_view address) { return EqualsFolded(SchemeOf(address), "http"); }

// Where a redirect leads, or the request failure that ends the GET there.
Result<std::string> redirectTarget(const std::string& current, const std::string& location) {
  auto unreadable = [&](const Error& why) {
    return getFailure(current,
                      "failed to parse Location header \"" + location + "\": " + why.message());
  };
  if (Error bad = CheckEscapes(location)) {
    return unreadable(bad);
  }
  std::string next = ResolveReference(current, EncodeAddress(location));
  if (Error bad = CheckAddress(next)) {
    return unreadable(bad);
  }
  if (!isHttp(next) && !isHttps(next)) {
    return getFailure(next, "unsupported protocol scheme \"" + std::string(SchemeOf(next)) + "\"");
  }
  // Only the step down from https is refused; http to http and http to https both pass.
  if (isHttps(current) && isHttp(next)) {
    return getFailure(next, "refused a redirect from https to plain http");
  }
  return next;
}

GetOutcome fetch(Transport& transport, const ClientSettings& settings, const std::string& address,
                 const HttpsClient::StatusHandler& onStatus, std::string& body) {
  GetOutcome out;
  if (Error bad = CheckEscapes(address)) {
    // Quotes the address as the caller gave it, not its encoded form.
    out.request = Error::msg("parse \"" + address + "\": " + bad.message());
    return out;
  }
  std::string current = EncodeAddress(address);
  if (Error bad = CheckAddress(current)) {
    out.request = Error::msg("parse \"" + address + "\": " + bad.message());
    return out;
  }
  if (!isHttp(current) && !isHttps(current)) {
    out.request = getFailure(current, "unsupported protocol scheme \"" +
                                          std::string(SchemeOf(current)) + "\"");
    return out;
  }

  // One deadline covers the whole chain: with a limit of 30 s, a first exchange of 20 s leaves 10
  // s for the rest.
  const Clock::time_point deadline = Clock::now() + settings.overallLimit;
  std::string referer;
  for (int sent = 1;; ++sent) {
    if (Clock::now() >= deadline) {
      out.request = getFailure(current, TimeLimitCause(settings.overallLimit));
      return out;
    }
    // With maxRequests at 3, requests 1 and 2 may be redirected and the third is marked as the
    // last. Even a limit of 0 lets one request out.
    Answer answer(
        Answer::Setup{&settings, deadline, sent >= settings.maxRequests, &onStatus, &body});
    Request request{std::string(WithoutFragment(current)), referer, deadline};
    Error failed = transport.exchange(request, answer);
    if (failed) {
      // A transport that gave up at the deadline gets the same text on every platform.
      (void)answer.checkTime(Clock::now());
    }

    // Tested before the failure texts, so the redirect limit is what gets reported even if the
    // exchange also ended with an error.
    if (answer.redirectLimitReached()) {
      out.request = Error::msg("Get \"" + answer.location() + "\": stopped after " +
                               std::to_string(settings.maxRequests) + " redirects");
      return out;
    }
    // The answer's own reason wins over the transport's.
    const std::string cause = answer.failure().empty() ? failed.message() : answer.failure();
    switch (answer.kind()) {
    case Answer::Kind::Final:
      if (failed || !answer.failure().empty()) {
        out.read = Error::msg(cause);
      } else if (Error damaged = answer.finish()) {
        out.read = damaged;
      }
      return out;
    case Answer::Kind::Incomplete:
      // A connection that closes within the head can end the exchange without a failure.
      out.request = getFailure(
          current, cause.empty() ? "connection closed before the end of the headers" : cause);
      return out;
    case Answer::Kind::Redirect:
      // A redirect's body is of no use: once its head is in, nothing that happens to the
      // body stops the redirect from being followed.
      break;
    }
    Result<std::string> next = redirectTarget(current, answer.location());
    if (!next.ok()) {
      out.request = next.error();
      return out;
    }
    // Must come before the move below, which overwrites current and empties next.
    referer = RefererFor(current, *next);
    current = std::move(*next);
  }
}

// An empty error stays empty, so success is not turned into a failure with a blank text.
Error escaped(const Error& e) { return e ? Error::msg(EscapeControls(e.message())) : Error(); }

} // namespace

GetOutcome Fetch(Transport& transport, const ClientSettings& settings, const std::string& address,
                 const HttpsClient::StatusHandler& onStatus, std::string& body) {
  // Escaping here, at the single way out, covers every text above that quotes an address, a
  // Location or a transport's message.
  GetOutcome got = fetch(transport, settings, address, onStatus, body);
  return GetOutcome{escaped(got.request), escaped(got.read)};
}

} // namespace wendmark::http
