#pragma once

#include "base/file.h"

#include <algorithm>
#include <string>

namespace wendmark::test {

// Reads a text as a stream.
class StringReader : public pagrino::platform::Reader {
public:
  explicit StringReader(std::string s) : s_(std::move(s)) {}
  pagrino::Result<size_t> read(char* buf, size_t n) override {
    const size_t k = std::min(n, s_.size() - pos_);
    s_.copy(buf, k, pos_);
    pos_ += k;
    return k;
  }

private:
  std::string s_;
  size_t pos_ = 0;
};

// Collects everything written and counts the pieces.
class StringSink : public pagrino::platform::Writer {
public:
  pagrino::Error write(const char* data, size_t n) override {
    text.append(data, n);
    ++writes;
    return {};
  }
  std::string text;
  int writes = 0;
};

} // namespace wendmark::test
