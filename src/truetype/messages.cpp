/*
 * Builds the Error values for failures that users get to read, putting the program's prefix and
 * the numbers or names at fault into the text.
 */
#include "messages.h"

#include <cstdio>
#include <string>

namespace pagrino::truetype::msg {

Error OutOfMemory() { return Error::msg("pagrino: out of memory while shaping text"); }

Error TooManyMarks(char32_t base, size_t count, size_t limit) {
  std::string head = "pagrino: ";
  if (base == 0) {
    head += "a line begins with " + std::to_string(count) + " combining marks";
  } else {
    char code[16];
    // %04X pads to four digits but cuts nothing: 0x61 gives "U+0061", 0x1F600 gives "U+1F600".
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(base));
    head += std::to_string(count) + " combining marks follow " + code;
  }
  return Error::msg(head + "; at most " + std::to_string(limit) + " may follow one character");
}

Error CannotSubset(std::string_view font) {
  return Error::msg("pagrino: font " + std::string(font) + " cannot be subset");
}

} // namespace pagrino::truetype::msg
