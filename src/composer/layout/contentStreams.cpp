#include "composer/layout/contentStreams.h"

namespace pagrino {
namespace {

// A second thread pays from this many pages on.
constexpr size_t kThreadFrom = 16;
// It is woken after this many pages are handed over, not after each.
constexpr size_t kWakeEvery = 16;

} // namespace

ContentStreams::ContentStreams(size_t count) : worker_(count, count >= kThreadFrom, kWakeEvery) {}

void ContentStreams::drawn(std::string text) {
  // More pages than announced are the caller's fault, and take() reports it.
  (void)worker_.add(std::move(text));
}

Result<std::string> ContentStreams::take(size_t i) {
  if (i >= count()) {
    return Error::msg("pagrino: the content stream of page " + std::to_string(i + 1) +
                      " was never drawn");
  }
  return worker_.take(i);
}

} // namespace pagrino
