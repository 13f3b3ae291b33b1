// Windows side of the file-name seam: drives, streams, devices and trimmed ends.
#include "base/fileName.h"

namespace pagrino::platform {

NameRules HostNameRules() { return NameRules::Windows; }

} // namespace pagrino::platform
