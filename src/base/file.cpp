#include "base/file.h"

namespace pagrino::platform {

Result<std::string> ReadAll(Reader& rd) {
  std::string out;
  char buf[65536];
  for (;;) {
    auto n = rd.read(buf, sizeof buf);
    if (!n.ok()) {
      return n.error();
    }
    if (*n == 0) {
      return out;
    }
    out.append(buf, *n);
  }
}

} // namespace pagrino::platform
