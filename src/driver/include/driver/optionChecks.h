#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wendmark {

// The checks that the two options pass before the run sends a request or makes a file. Each
// gives the warning text for a value that fails, or nothing.

// The code, upper-cased, names the sheet "<code>.pdf" in the current folder: it may not name
// anything else there (pagrino::platform::PlainFileNameProblem under the host's rules).
std::optional<std::string> CodeProblem(std::string_view code);

// A typed address stands in the description as the content of one JSON string, so it must be
// exactly that: no quotation mark, backslash or control character (U+0000 to U+001F) but in
// an escape, and every escape one of \" \\ \/ \b \f \n \r \t \uXXXX. The text names the first
// character that breaks this (counted in characters from 1) and what to write for it.
std::optional<std::string> AddressProblem(std::string_view address);

} // namespace wendmark
