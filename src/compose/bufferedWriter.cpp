/*
 * Gathers small writes in a buffer; the first failure is kept and returned by later calls. The
 * caller must flush at the end.
 */
#include "compose/bufferedWriter.h"

#include <cstring>

namespace pagrino {

Error BufferedWriter::write(const char* data, size_t n) {
  if (err_) {
    return err_;
  }
  if (n > kSize - used_) {
    // Earlier bytes go out first, which keeps the order.
    if (Error e = flush()) {
      return e;
    }
    if (n >= kSize) {
      // Nothing is gained by copying a piece this large.
      err_ = out_.write(data, n);
      return err_;
    }
  }
  std::memcpy(buf_.data() + used_, data, n);
  used_ += n;
  return {};
}

Error BufferedWriter::flush() {
  if (err_ || used_ == 0) {
    return err_;
  }
  err_ = out_.write(buf_.data(), used_);
  used_ = 0;
  return err_;
}

} // namespace pagrino
