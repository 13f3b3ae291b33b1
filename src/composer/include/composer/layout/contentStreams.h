#pragma once

#include "base/error.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pagrino {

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
  bool compress(size_t i);
  bool compressNext();
  void work();

  size_t size_;
  std::vector<std::string> texts_;
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::vector<std::string> data_;
  std::vector<Error> errors_;
  std::atomic<size_t> drawn_{0};    // the pages handed over
  std::atomic<size_t> next_{0};     // the pages before it are claimed or were skipped
  std::atomic<uint32_t> events_{0}; // changes with each page handed over and on stopping
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

} // namespace pagrino
