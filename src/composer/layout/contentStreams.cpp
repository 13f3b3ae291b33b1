#include "composer/layout/contentStreams.h"

#include "pdf/flate.h"

#include <string>
#include <system_error>

namespace pagrino {
namespace {

// A second thread pays from this many pages on.
constexpr size_t kThreadFrom = 16;
// The second thread is woken after this many pages are handed over, not after each: waking it
// is a system call, dearer than drawing a page.
constexpr size_t kWakeEvery = 16;
constexpr uint8_t kFree = 0, kBusy = 1, kDone = 2;

} // namespace

ContentStreams::ContentStreams(size_t count)
    : size_(count), texts_(count), state_(std::make_unique<std::atomic<uint8_t>[]>(count)),
      data_(count), errors_(count) {
  if (count >= kThreadFrom) {
    try {
      worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      // Without a second thread the caller's thread compresses every page itself.
    }
  }
}

ContentStreams::~ContentStreams() {
  stop_.store(true);
  if (worker_.joinable()) {
    events_.fetch_add(1);
    events_.notify_all();
    worker_.join();
  }
}

void ContentStreams::drawn(std::string text) {
  const size_t i = drawn_.load(std::memory_order_relaxed);
  if (i >= size_) {
    return; // more pages than announced: the caller's fault, and take() reports it
  }
  texts_[i] = std::move(text);
  drawn_.store(i + 1, std::memory_order_release);
  if (worker_.joinable() && ((i + 1) % kWakeEvery == 0 || i + 1 == size_)) {
    events_.fetch_add(1);
    events_.notify_one();
  }
}

Result<std::string> ContentStreams::take(size_t i) {
  if (i >= count()) {
    return Error::msg("pagrino: the content stream of page " + std::to_string(i + 1) +
                      " was never drawn");
  }
  while (!compress(i) && state_[i].load() != kDone) {
    // The worker has it: compress a page further on meanwhile, or, with none left, wait.
    if (!compressNext()) {
      for (uint8_t s = state_[i].load(); s != kDone; s = state_[i].load()) {
        state_[i].wait(s);
      }
    }
  }
  if (errors_[i]) {
    return errors_[i];
  }
  return std::move(data_[i]);
}

// Compresses page i unless another thread has claimed it; false when it had.
bool ContentStreams::compress(size_t i) {
  uint8_t expected = kFree;
  if (!state_[i].compare_exchange_strong(expected, kBusy)) {
    return false;
  }
  Result<std::string> z = pdf::Deflate(texts_[i]);
  std::string().swap(texts_[i]);
  if (z.ok()) {
    data_[i] = std::move(*z);
  } else {
    errors_[i] = z.error();
  }
  state_[i].store(kDone);
  state_[i].notify_all();
  return true;
}

// Claims the next drawn page that no thread has taken yet and compresses it; false when none
// is left.
bool ContentStreams::compressNext() {
  size_t i = next_.load();
  while (i < drawn_.load(std::memory_order_acquire)) {
    if (!next_.compare_exchange_weak(i, i + 1)) {
      continue; // i now holds the current value
    }
    if (compress(i)) {
      return true;
    }
    i = next_.load();
  }
  return false;
}

void ContentStreams::work() {
  for (;;) {
    const uint32_t seen = events_.load();
    if (stop_.load()) {
      return;
    }
    if (compressNext()) {
      continue;
    }
    if (next_.load() >= size_) {
      return; // every page is claimed
    }
    events_.wait(seen);
  }
}

} // namespace pagrino
