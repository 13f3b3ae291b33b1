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

// The four texts from the directory, escaped (EscapePlaceholders, then EscapeJSONString) and
// joined by the separator, which stands there three times even when texts are empty. They are
// data: "100% Care" or "%p" is printed as it stands.
std::string JoinAddress(std::string_view name, std::string_view addrLn1, std::string_view town,
                        std::string_view postCode);

} // namespace wendmark
