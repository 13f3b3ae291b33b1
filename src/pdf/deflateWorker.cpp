#include "pdf/deflateWorker.h"

#include "pdf/flate.h"

#include <system_error>

namespace pagrino::pdf {
namespace {

constexpr uint8_t kFree = 0, kBusy = 1, kDone = 2;

} // namespace

DeflateWorker::DeflateWorker(size_t capacity, bool background, size_t wakeEvery)
    : capacity_(capacity), wakeEvery_(wakeEvery == 0 ? 1 : wakeEvery), texts_(capacity),
      state_(std::make_unique<std::atomic<uint8_t>[]>(capacity)), data_(capacity),
      errors_(capacity) {
  if (background && capacity > 0) {
    try {
      worker_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
      // Without a second thread the caller's thread compresses every text itself.
    }
  }
}

// The thread is asked to stop and joined before anything it uses goes.
DeflateWorker::~DeflateWorker() {
  if (worker_.joinable()) {
    {
      const std::lock_guard<std::mutex> lock(m_);
      stopping_.store(true);
    }
    textAdded_.notify_all();
    worker_.join();
  }
}

// Wakes the threads waiting on cv. Taking the lock first means a thread that has just found
// nothing to do is either still to look again or already asleep, so the wake-up is not lost.
void DeflateWorker::wake(std::condition_variable& cv) {
  { const std::lock_guard<std::mutex> lock(m_); }
  cv.notify_all();
}

bool DeflateWorker::add(std::string&& text) {
  const size_t i = added_.load(std::memory_order_relaxed);
  if (i >= capacity_) {
    return false;
  }
  texts_[i] = std::move(text);
  added_.store(i + 1, std::memory_order_release);
  if (worker_.joinable() && ((i + 1) % wakeEvery_ == 0 || i + 1 == capacity_)) {
    wake(textAdded_);
  }
  return true;
}

Result<std::string> DeflateWorker::take(size_t i) {
  if (i >= count()) {
    return Error::msg("pagrino: flate: text " + std::to_string(i + 1) + " was never handed over");
  }
  while (!compress(i, nullptr) && state_[i].load() != kDone) {
    // The second thread has it: compress a text further on meanwhile, or, with none left, wait.
    if (!compressNext(nullptr)) {
      std::unique_lock<std::mutex> lock(m_);
      textDone_.wait(lock, [&] { return state_[i].load() == kDone; });
    }
  }
  if (errors_[i]) {
    return errors_[i];
  }
  return std::move(data_[i]);
}

// Compresses text i unless another thread has claimed it; false when it had.
bool DeflateWorker::compress(size_t i, Deflater* own) {
  uint8_t expected = kFree;
  if (!state_[i].compare_exchange_strong(expected, kBusy)) {
    return false;
  }
  Result<std::string> z = own != nullptr ? own->run(texts_[i]) : Deflate(texts_[i]);
  std::string().swap(texts_[i]);
  if (z.ok()) {
    data_[i] = std::move(*z);
  } else {
    errors_[i] = z.error();
  }
  state_[i].store(kDone);
  if (own != nullptr) {
    wake(textDone_); // the caller's thread may be waiting for this text
  }
  return true;
}

// Claims the next text that no thread has taken yet and compresses it; false when none is
// left.
bool DeflateWorker::compressNext(Deflater* own) {
  size_t i = next_.load();
  while (i < added_.load(std::memory_order_acquire)) {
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

// The second thread compresses with a Deflater of its own, made and ended here, never through
// Deflate's thread_local one: MinGW frees a thread's thread_local storage before running its
// destructors.
void DeflateWorker::work() {
  Deflater deflater;
  while (!stopping_.load()) {
    if (compressNext(&deflater)) {
      continue;
    }
    if (next_.load() >= capacity_) {
      break; // every text is claimed
    }
    std::unique_lock<std::mutex> lock(m_);
    textAdded_.wait(lock, [this] {
      return stopping_.load() || next_.load() < added_.load(std::memory_order_acquire);
    });
  }
}

} // namespace pagrino::pdf
