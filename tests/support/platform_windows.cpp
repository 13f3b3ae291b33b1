/*
 * Answers the platform questions of the tests for Windows, through Win32 calls that take wide
 * strings, hence the ToWide conversions. Link support is the one answer found by trying; the
 * others are fixed.
 */
#include "support/platform.h"

#include "base/systemError.h"
#include "base/wideText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <windows.h>

namespace wendmark::test {

using pagrino::platform::ToWide;

// Opening a folder as a file is refused here as access denied, so IsFolder and Denied share a
// text, while a missing file and a missing folder have separate ones.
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
  case Failure::Exists:
    return pagrino::platform::SystemErrorText(ERROR_FILE_EXISTS);
  }
  return {};
}

bool HasFileModes() { return false; }

// Tried once: a link made in the temporary folder must then be there as a reparse point.
bool HasLinks() {
  // The static runs the probe on the first call and keeps its answer for the rest of the process.
  static const bool has = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps test programs running at the same time from colliding on the name.
    const std::wstring link =
        (dir / ("wendmark-link-probe-" + std::to_string(GetCurrentProcessId()))).wstring();
    if (!CreateSymbolicLinkW(link.c_str(), L"target",
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
      return false;
    }
    // This reads the attributes of the link itself, so "target" need not exist. It has to come
    // before the link is deleted.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    DeleteFileW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  }();
  return has;
}

// The Win32 call takes the link first and the target second, the reverse of this function.
void MakeLink(const std::string& target, const std::string& link) {
  ASSERT_TRUE(CreateSymbolicLinkW(ToWide(link).c_str(), ToWide(target).c_str(),
                                  SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
      << link;
}

bool HasPosixFiles() { return false; }

void MakeFifo(const std::string& path) { FAIL() << "no FIFOs on Windows: " << path; }

std::string NullDevice() { return "NUL"; }

std::vector<std::pair<std::string, std::string>> ConfigDirEnv(const std::string& dir) {
  return {{"APPDATA", dir}};
}

void SetEnv(const std::string& name, const std::string& value) {
  SetEnvironmentVariableW(ToWide(name).c_str(), ToWide(value).c_str());
}

// A null value removes the variable.
void UnsetEnv(const std::string& name) { SetEnvironmentVariableW(ToWide(name).c_str(), nullptr); }

bool CanRunBuildTools() { return false; }

} // namespace wendmark::test
