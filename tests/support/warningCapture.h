#pragma once

#include "driver/logger.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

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

// The text with the local date and time that starts each warning line ("2024/03/05 09:07:02 ")
// replaced by "@ ", so that a test can compare the rest exactly. Lines without one stay as
// they are.
inline std::string Unstamped(std::string_view text) {
  constexpr std::string_view kForm = "dddd/dd/dd dd:dd:dd ";
  std::string out;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    std::string_view line = text.substr(0, end);
    bool stamped = line.size() >= kForm.size();
    for (size_t i = 0; stamped && i < kForm.size(); ++i) {
      const auto c = static_cast<unsigned char>(line[i]);
      stamped = kForm[i] == 'd' ? std::isdigit(c) != 0 : c == static_cast<unsigned char>(kForm[i]);
    }
    if (stamped) {
      out += "@ ";
      line.remove_prefix(kForm.size());
    }
    out += line;
    text.remove_prefix(end);
  }
  return out;
}

} // namespace wendmark::test
