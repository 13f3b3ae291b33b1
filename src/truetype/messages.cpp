#include "messages.h"

#include <string>

namespace pagrino::truetype::msg {

Error OutOfMemory() { return Error::msg("pagrino: out of memory while shaping text"); }

Error CannotSubset(std::string_view font) {
  return Error::msg("pagrino: font " + std::string(font) + " cannot be subset");
}

} // namespace pagrino::truetype::msg
