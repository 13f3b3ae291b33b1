#pragma once

#include "base/error.h"
#include "base/file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pagrino::pdf {

// Collects the file's text and hands it to the sink in large pieces, counting every byte so
// that object offsets are exact. After the first sink failure nothing more is written and
// the failure is kept. A hole can be left at the end of the text, to be filled later with
// bytes not known yet: until then nothing is handed on, and offsets after the hole count
// without it.
class Output {
public:
  static constexpr size_t kChunk = 64 * 1024;

  explicit Output(platform::Writer& sink) : sink_(sink) { buf_.reserve(2 * kChunk); }

  // The text not yet handed on; append to it directly.
  std::string& buf() { return buf_; }
  // Bytes written so far, counting what is still in the buffer.
  int64_t offset() const { return flushed_ + static_cast<int64_t>(buf_.size()); }

  // Large data goes to the sink directly instead of through the buffer.
  void raw(std::string_view data);
  void maybeFlush() {
    if (buf_.size() >= kChunk && !holding_) {
      flush();
    }
  }
  // Leaves a hole here; returns its place in the text.
  size_t hole() {
    holding_ = true;
    return buf_.size();
  }
  // Fills the hole at `at` with the bytes.
  void fill(size_t at, std::string_view bytes) {
    buf_.insert(at, bytes);
    holding_ = false;
    maybeFlush();
  }
  void flush();
  const Error& error() const { return err_; }

private:
  void send(const char* data, size_t n);

  platform::Writer& sink_;
  std::string buf_;
  int64_t flushed_ = 0;
  bool holding_ = false;
  Error err_;
};

} // namespace pagrino::pdf
