// POSIX side of the file-name seam: a name is bytes, and only "/" and NUL mean anything.
#include "base/fileName.h"

namespace pagrino::platform {

NameRules HostNameRules() { return NameRules::Posix; }

} // namespace pagrino::platform
