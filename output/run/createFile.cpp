// Placeholder until the composition run lands; replaced by the real run.
#include "output/run/createFile.h"

namespace pagrino {

Error CreateFile(const std::string&, const std::string&, const std::string&, const Configuration*) {
  return Error::msg("pagrino: composition run not built yet");
}

} // namespace pagrino
