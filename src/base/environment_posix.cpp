// POSIX side of the environment seam: the environment holds bytes, taken as UTF-8.
#include "base/environment.h"

#include <cstdlib>

namespace pagrino::platform {

std::optional<std::string> EnvironmentVariable(const std::string& name) {
  if (const char* value = std::getenv(name.c_str()); value != nullptr) {
    return std::string(value);
  }
  return std::nullopt;
}

} // namespace pagrino::platform
