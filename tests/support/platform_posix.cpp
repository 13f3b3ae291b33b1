#include "support/platform.h"

#include <cerrno>
#include <cstring>
#include <stdlib.h>

namespace wendmark::test {

std::string Reason(Failure failure) {
  switch (failure) {
  case Failure::Missing:
  case Failure::MissingFolder:
    return std::strerror(ENOENT);
  case Failure::IsFolder:
    return std::strerror(EISDIR);
  case Failure::NotFolder:
    return std::strerror(ENOTDIR);
  case Failure::Denied:
    return std::strerror(EACCES);
  }
  return {};
}

std::string ReadingAFolder(const std::string& name) {
  return "read " + name + ": " + Reason(Failure::IsFolder);
}

bool HasFileModes() { return true; }

std::vector<std::pair<std::string, std::string>> ConfigDirEnv(const std::string& dir) {
  return {{"HOME", dir}, {"XDG_CONFIG_HOME", dir}};
}

void SetEnv(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

bool CanRunBuildTools() { return true; }

} // namespace wendmark::test
