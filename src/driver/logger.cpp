#include "driver/logger.h"

namespace wendmark {
namespace {

std::FILE* warningOutput = nullptr; // nullptr: standard error

} // namespace

std::string WarningLine(const pagrino::platform::LocalTime& t, std::string_view text) {
  std::string line = pagrino::platform::FormatTime(t, "%Y/%m/%d %H:%M:%S");
  line += " WARN: ";
  line += text;
  line += '\n';
  return line;
}

void Warn(std::string_view text) {
  const std::string line = WarningLine(pagrino::platform::Now(), text);
  std::FILE* out = warningOutput != nullptr ? warningOutput : stderr;
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

std::FILE* SetWarningOutput(std::FILE* out) {
  std::FILE* previous = warningOutput != nullptr ? warningOutput : stderr;
  warningOutput = out;
  return previous;
}

} // namespace wendmark
