/*
 * Writes timed warnings to a replaceable stream and ordinary text to standard output, and keeps
 * the first PrintOut failure so that RunSteps can fetch it at its end and fail the run.
 */
#include "driver/logger.h"

#include "base/escape.h"

#include <cerrno>
#include <cstring>

namespace wendmark {
namespace {

std::FILE* warningOutput = nullptr; // nullptr: standard error
std::optional<std::string> outputFailure;

} // namespace

std::string WarningLine(const pagrino::platform::LocalTime& t, std::string_view text) {
  std::string line = pagrino::platform::FormatTime(t, "%Y/%m/%d %H:%M:%S");
  line += " WARN: ";
  line += pagrino::EscapeControls(text);
  line += '\n';
  return line;
}

void Warn(std::string_view text) {
  const std::string line = WarningLine(pagrino::platform::Now(), text);
  std::FILE* out = warningOutput != nullptr ? warningOutput : stderr;
  // Pending ordinary output goes first, so that the two keep their order on a shared terminal.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

void PrintOut(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The flush stands first in the test so that it runs even after a short write; a later failure
  // does not replace the first text.
  if ((std::fflush(stdout) != 0 || !written) && !outputFailure) {
    outputFailure =
        std::string("write standard output: ") + std::strerror(errno != 0 ? errno : EIO);
  }
}

std::optional<std::string> StandardOutputFailure() { return outputFailure; }

std::FILE* SetWarningOutput(std::FILE* out) {
  std::FILE* previous = warningOutput != nullptr ? warningOutput : stderr;
  warningOutput = out;
  return previous;
}

} // namespace wendmark
