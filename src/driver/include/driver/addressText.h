#pragma once

#include <string>
#include <string_view>

namespace wendmark {

// Blank, reverse solidus, n: read back from the page description as a blank and a line feed.
inline constexpr std::string_view kAddressSeparator = " \\n";

// The text as the content of a JSON string: '"' and '\' get a reverse solidus, U+0000..U+001F
// become \u00xx with lower-case hex digits, every other byte stays.
std::string EscapeJSONString(std::string_view text);

// The text with each "%" doubled, so that the composer prints it as it stands instead of
// reading placeholders in it ("%%" prints one "%").
std::string EscapePlaceholders(std::string_view text);

// The parts of the address as the directory gives them.
struct PostalAddress {
  std::string_view name, addrLn1, addrLn2, addrLn3, town, postCode;
};

// The texts from the directory, escaped (EscapePlaceholders, then EscapeJSONString) and joined
// by the separator, one line each: the name, the first address line, the second and third
// address lines only when they are not empty, the town and the post code. The name, the first
// line, the town and the post code always have their line, so the separator stands there at
// least three times. They are data: "100% Care" or "%p" is printed as it stands.
std::string JoinAddress(const PostalAddress& parts);

} // namespace wendmark
