#pragma once

#include "base/clock.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace wendmark {

// "YYYY/MM/DD HH:MM:SS WARN: <text>" and a line feed, which is added even when the text ends
// in one.
std::string WarningLine(const pagrino::platform::LocalTime& t, std::string_view text);

// Writes the warning line with the current local time to standard error, in one write, after
// flushing standard output so that the two streams keep their order on a shared terminal.
void Warn(std::string_view text);

// Where Warn() writes; standard error unless a test redirects it. Returns the previous one.
std::FILE* SetWarningOutput(std::FILE* out);

} // namespace wendmark
