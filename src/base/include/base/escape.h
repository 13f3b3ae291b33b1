#pragma once

#include <string>
#include <string_view>

namespace pagrino {

// Text made safe to print on a terminal: every control byte other than tab (C0, DEL), every C1
// control written in UTF-8, and every byte that starts no valid UTF-8 sequence is written as
// \xHH (ESC as \x1b). Other text, non-ASCII letters included, stays. Escaped text holds no
// control byte, so escaping it again changes nothing.
std::string EscapeControls(std::string_view text);

} // namespace pagrino
