#pragma once

#include "base/error.h"

#include <string>
#include <string_view>

// The platform's own words for an error code, and the frame in which the file and folder seams
// report them: "<op> <name>: <reason>", e.g. "open temp__.json: Permission denied".
namespace pagrino::platform {

// The reason text for an error code: an errno value on POSIX, a GetLastError() value on Windows
// (WinHTTP's codes included). No line end and no trailing blanks.
std::string SystemErrorText(unsigned long code);

// "<op> <name>: <reason>".
Error SystemError(std::string_view op, std::string_view name, unsigned long code);

} // namespace pagrino::platform
