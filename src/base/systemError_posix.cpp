// POSIX side of the error-text seam.
#include "base/systemError.h"

#include <cstring>

namespace pagrino::platform {

std::string SystemErrorText(unsigned long code) { return std::strerror(static_cast<int>(code)); }

} // namespace pagrino::platform
