#pragma once

#include <string>
#include <string_view>

namespace wendmark {

// Maps one code point by the Unicode simple upper-case mapping; code points without an
// upper-case form map to themselves.
char32_t ToUpperSimple(char32_t cp);

// Upper-cases UTF-8 text code point by code point with the simple mapping. Bytes that are not
// part of a well-formed UTF-8 sequence are copied unchanged.
std::string UpperCase(std::string_view text);

} // namespace wendmark
