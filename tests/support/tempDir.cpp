/*
 * Creates and removes a scratch folder and switches the working directory for a scope. A failed
 * construction throws, while the destructors take an error_code and so let a failed cleanup or
 * return pass in silence.
 */
#include "support/tempDir.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

namespace wendmark::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendmark-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders made read-only by a test must be writable again to be emptied.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

WorkingDir::WorkingDir(const std::string& path)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(path);
}

WorkingDir::~WorkingDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

} // namespace wendmark::test
