#include "messages.h"

#include <string>

namespace pagrino::truetype::msg {

Error OutOfMemory() { return Error::msg("pagrino: out of memory while shaping text"); }

Error TooManyMarks(char32_t base, size_t count, size_t limit) {
  if (base == 0) {
    return Error::format("pagrino: a line begins with %zu combining marks; at most %zu may follow "
                         "one character",
                         count, limit);
  }
  return Error::format("pagrino: %zu combining marks follow U+%04X; at most %zu may follow one "
                       "character",
                       count, static_cast<unsigned>(base), limit);
}

Error CannotSubset(std::string_view font) {
  return Error::msg("pagrino: font " + std::string(font) + " cannot be subset");
}

} // namespace pagrino::truetype::msg
