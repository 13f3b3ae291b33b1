#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pagrino {

// Decodes the UTF-8 sequence at s[i]. Returns the code point, or -1 for a byte that starts no
// valid sequence (overlong forms and surrogates included); len is the bytes taken (1 for -1).
int32_t DecodeRune(std::string_view s, size_t i, size_t& len);
void AppendRune(std::string& out, int32_t cp);
// The value of a hexadecimal digit (either case), or -1.
int HexDigit(char c);
// s with every byte that starts no valid sequence replaced by U+FFFD.
std::string ToValidUTF8(std::string_view s);
// s as code points, every byte that starts no valid sequence as U+FFFD.
std::u32string ToUTF32(std::string_view s);
// Appends v as four upper-case hexadecimal digits.
void AppendHex4(std::string& out, unsigned v);
// Appends the text in UTF-16BE as upper-case hexadecimal digits, characters above U+FFFF as
// surrogate pairs (the form of PDF text strings and ToUnicode maps).
void AppendUTF16Hex(std::string& out, std::u32string_view text);

// UTF-8 to UTF-16 and back, for the platform interfaces that speak UTF-16. A byte that starts
// no valid sequence, and a surrogate without its pair, become U+FFFD.
std::u16string ToUTF16(std::string_view s);
std::string FromUTF16(std::u16string_view s);

} // namespace pagrino
