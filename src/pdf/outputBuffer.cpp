/*
 * Gathers small pieces in a buffer before they go to the sink; after a failed write nothing more
 * is sent, though flushed_ keeps counting.
 */
#include "pdf/outputBuffer.h"

namespace pagrino::pdf {

void Output::send(const char* data, size_t n) {
  flushed_ += static_cast<int64_t>(n);
  if (err_ || n == 0) {
    return;
  }
  err_ = sink_.write(data, n);
}

void Output::flush() {
  send(buf_.data(), buf_.size());
  buf_.clear();
}

void Output::raw(std::string_view data) {
  if (data.size() < kChunk || holding_) {
    buf_ += data;
    maybeFlush();
    return;
  }
  flush();
  send(data.data(), data.size());
}

} // namespace pagrino::pdf
