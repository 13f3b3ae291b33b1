#pragma once

#include "driver/logger.h"

#include <cstdio>
#include <string>

namespace wendmark::test {

// Sends warning lines to a temporary file for the scope; text() gives what was written.
class WarningCapture {
public:
  WarningCapture() : file_(std::tmpfile()), previous_(SetWarningOutput(file_)) {}
  ~WarningCapture() {
    SetWarningOutput(previous_);
    std::fclose(file_);
  }
  WarningCapture(const WarningCapture&) = delete;
  WarningCapture& operator=(const WarningCapture&) = delete;

  std::string text() const {
    std::fflush(file_);
    std::rewind(file_);
    std::string out;
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) {
      out.append(buf, n);
    }
    return out;
  }

private:
  std::FILE* file_;
  std::FILE* previous_;
};

} // namespace wendmark::test
