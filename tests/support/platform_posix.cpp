/*
 * Answers the platform questions of the tests for POSIX systems, mostly with fixed values, and
 * makes links and FIFOs through the system's own calls.
 */
#include "support/platform.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>

namespace wendmark::test {

// strerror supplies the words, so they follow the C library in use. A missing file and a missing
// folder share ENOENT.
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
  case Failure::Exists:
    return std::strerror(EEXIST);
  }
  return {};
}

bool HasFileModes() { return true; }

bool HasLinks() { return true; }

// Throws filesystem_error when the link cannot be made.
void MakeLink(const std::string& target, const std::string& link) {
  std::filesystem::create_symlink(target, link);
}

bool HasPosixFiles() { return true; }

// A failed assertion returns from this function only; the calling test runs on.
void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << path; }

std::string NullDevice() { return "/dev/null"; }

// Both variables name dir, so a lookup through either one ends there.
std::vector<std::pair<std::string, std::string>> ConfigDirEnv(const std::string& dir) {
  return {{"HOME", dir}, {"XDG_CONFIG_HOME", dir}};
}

void SetEnv(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

bool CanRunBuildTools() { return true; }

} // namespace wendmark::test
