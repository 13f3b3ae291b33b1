#pragma once

#include "base/clock.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace wendmark {

// "YYYY/MM/DD HH:MM:SS WARN: <text>" and a line feed. The text is escaped for the terminal
// (pagrino::EscapeControls): whatever a file name, the user or a server put into it, the
// warning is one line and sends the terminal no control sequence.
std::string WarningLine(const pagrino::platform::LocalTime& t, std::string_view text);

// Writes the warning line with the current local time to standard error, in one write, after
// flushing standard output so that the two streams keep their order on a shared terminal.
void Warn(std::string_view text);

// Writes the text to standard output and flushes it. A failure (a full disk, a closed pipe) is
// remembered, because a run whose output was lost must not end as a success.
void PrintOut(std::string_view text);

// The first failure of PrintOut, "write standard output: <reason>", if there was one.
std::optional<std::string> StandardOutputFailure();

// Where Warn() writes; standard error unless a test redirects it. Returns the previous one.
std::FILE* SetWarningOutput(std::FILE* out);

} // namespace wendmark
