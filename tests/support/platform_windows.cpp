#include "support/platform.h"

#include "base/systemError.h"
#include "base/wideText.h"

#include <windows.h>

namespace wendmark::test {

std::string Reason(Failure failure) {
  switch (failure) {
  case Failure::Missing:
    return pagrino::platform::SystemErrorText(ERROR_FILE_NOT_FOUND);
  case Failure::MissingFolder:
    return pagrino::platform::SystemErrorText(ERROR_PATH_NOT_FOUND);
  case Failure::IsFolder:
  case Failure::Denied:
    return pagrino::platform::SystemErrorText(ERROR_ACCESS_DENIED);
  case Failure::NotFolder:
    return pagrino::platform::SystemErrorText(ERROR_DIRECTORY);
  }
  return {};
}

std::string ReadingAFolder(const std::string& name) {
  return "open " + name + ": " + Reason(Failure::IsFolder);
}

bool HasFileModes() { return false; }

std::vector<std::pair<std::string, std::string>> ConfigDirEnv(const std::string& dir) {
  return {{"APPDATA", dir}};
}

void SetEnv(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(pagrino::platform::ToWide(name).c_str(),
                          pagrino::platform::ToWide(value).c_str());
}

bool CanRunBuildTools() { return false; }

} // namespace wendmark::test
