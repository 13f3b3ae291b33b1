#pragma once

#include "base/error.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pagrino {

namespace pdf {
class Deflater;
}

// The compressed content streams of a document's pages. The text of each page is handed over
// as soon as the page is drawn; with enough pages a second thread compresses them while the
// caller's thread draws the pages after it and then makes the page objects in order. Each page
// is compressed by whichever thread claims it first, so neither waits for long, and the bytes
// are the same whichever thread made them.
class ContentStreams {
public:
  // For a document of `count` pages.
  explicit ContentStreams(size_t count);
  ~ContentStreams();
  ContentStreams(const ContentStreams&) = delete;
  ContentStreams& operator=(const ContentStreams&) = delete;

  // The next page is drawn and this is its content stream text; pages come in order.
  void drawn(std::string text);
  // How many pages have been handed over.
  [[nodiscard]] size_t count() const { return drawn_.load(std::memory_order_relaxed); }
  // Page i's compressed stream, once it is drawn; each page is taken once.
  Result<std::string> take(size_t i);

private:
  // `own` is the second thread's Deflater; null on the caller's thread.
  bool compress(size_t i, pdf::Deflater* own);
  bool compressNext(pdf::Deflater* own);
  void work();
  void wake(std::condition_variable& cv);

  size_t size_;
  std::vector<std::string> texts_;
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::vector<std::string> data_;
  std::vector<Error> errors_;
  std::atomic<size_t> drawn_{0}; // the pages handed over
  std::atomic<size_t> next_{0};  // the pages before it are claimed or were skipped
  std::atomic<bool> stop_{false};
  // The threads sleep on condition variables, not on the atomics: waiting on an atomic misses
  // wake-ups on some platforms.
  std::mutex m_;
  std::condition_variable pagesDrawn_; // the second thread waits here for pages to compress
  std::condition_variable pageDone_;   // the caller's thread waits here for a page in work
  std::thread worker_;
};

} // namespace pagrino
