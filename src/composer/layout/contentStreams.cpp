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
    wake(pagesDrawn_);
    worker_.join();
  }
}

// Wakes the threads waiting on cv. Taking the lock first means a thread that has just found
// nothing to do is either still to look again or already asleep, so the wake-up is not lost.
void ContentStreams::wake(std::condition_variable& cv) {
  { const std::lock_guard<std::mutex> lock(m_); }
  cv.notify_all();
}

void ContentStreams::drawn(std::string text) {
  const size_t i = drawn_.load(std::memory_order_relaxed);
  if (i >= size_) {
    return; // more pages than announced: the caller's fault, and take() reports it
  }
  texts_[i] = std::move(text);
  drawn_.store(i + 1, std::memory_order_release);
  if (worker_.joinable() && ((i + 1) % kWakeEvery == 0 || i + 1 == size_)) {
    wake(pagesDrawn_);
  }
}

Result<std::string> ContentStreams::take(size_t i) {
  if (i >= count()) {
    return Error::msg("pagrino: the content stream of page " + std::to_string(i + 1) +
                      " was never drawn");
  }
  while (!compress(i, nullptr) && state_[i].load() != kDone) {
    // The worker has it: compress a page further on meanwhile, or, with none left, wait.
    if (!compressNext(nullptr)) {
      std::unique_lock<std::mutex> lock(m_);
      pageDone_.wait(lock, [&] { return state_[i].load() == kDone; });
    }
  }
  if (errors_[i]) {
    return errors_[i];
  }
  return std::move(data_[i]);
}

// Compresses page i unless another thread has claimed it; false when it had.
bool ContentStreams::compress(size_t i, pdf::Deflater* own) {
  uint8_t expected = kFree;
  if (!state_[i].compare_exchange_strong(expected, kBusy)) {
    return false;
  }
  Result<std::string> z = own != nullptr ? own->run(texts_[i]) : pdf::Deflate(texts_[i]);
  std::string().swap(texts_[i]);
  if (z.ok()) {
    data_[i] = std::move(*z);
  } else {
    errors_[i] = z.error();
  }
  state_[i].store(kDone);
  if (own != nullptr) {
    wake(pageDone_); // the caller's thread may be waiting for this page
  }
  return true;
}

// Claims the next drawn page that no thread has taken yet and compresses it; false when none
// is left.
bool ContentStreams::compressNext(pdf::Deflater* own) {
  size_t i = next_.load();
  while (i < drawn_.load(std::memory_order_acquire)) {
    if (!next_.compare_exchange_weak(i, i + 1)) {
      continue; // i now holds the current value
    }
    if (compress(i, own)) {
      return true;
    }
    i = next_.load();
  }
  return false;
}

void ContentStreams::work() {
  pdf::Deflater deflater;
  while (!stop_.load()) {
    if (compressNext(&deflater)) {
      continue;
    }
    if (next_.load() >= size_) {
      return; // every page is claimed
    }
    std::unique_lock<std::mutex> lock(m_);
    pagesDrawn_.wait(lock, [this] {
      return stop_.load() || next_.load() < drawn_.load(std::memory_order_acquire);
    });
  }
}

} // namespace pagrino
