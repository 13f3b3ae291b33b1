// POSIX side of the folder seam.
#include "base/folders.h"

#include "base/environment.h"
#include "base/systemError.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

Error sysError(const char* op, const std::string& name, int err) {
  return SystemError(op, name, static_cast<unsigned long>(err));
}

} // namespace

// Recurses up to the nearest ancestor that exists, then makes folders on the way back: with only
// "a" there, "a/b/c" makes "a/b" first. A link to a folder counts as one, since stat follows it.
Error MakeDirAll(const std::string& path, unsigned mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return {};
    }
    return sysError("mkdir", path, ENOTDIR);
  }
  const auto slash = path.find_last_of('/');
  // A slash at position 0 means the parent is the root, which needs no making.
  if (slash != std::string::npos && slash > 0) {
    if (Error e = MakeDirAll(path.substr(0, slash), mode)) {
      return e;
    }
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    const int err = errno;
    // The folder can appear after the first look: another process made it, or the path was "a/b/"
    // and the recursion just made "a/b". The errno is saved above because this stat may overwrite
    // it.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return {};
    }
    return sysError("mkdir", path, err);
  }
  return {};
}

Result<std::vector<std::string>> ListDir(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    return sysError("open", path, errno);
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it starts
  // at zero.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string n = entry->d_name;
    if (n != "." && n != "..") {
      names.push_back(n);
    }
  }
  // Taken before closedir, which may set errno itself.
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    return sysError("readdirent", path, err);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) {
    return b;
  }
  if (a.back() == '/') {
    return a + b;
  }
  return a + "/" + b;
}

// "a/b" gives "a", "/a" gives "/", and a bare "a" gives an empty string, which PathFrom and
// JoinPath take as no folder.
std::string FolderOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : file.substr(0, slash);
}

std::string PathFrom(const std::string& folder, const std::string& path) {
  if (folder.empty() || (!path.empty() && path[0] == '/')) {
    return path;
  }
  return JoinPath(folder, path);
}

std::optional<std::string> UserConfigDir() {
  // A relative value is passed over in favour of HOME.
  if (auto xdg = EnvironmentVariable("XDG_CONFIG_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
    return *xdg;
  }
  if (auto home = EnvironmentVariable("HOME"); home && !home->empty()) {
    return JoinPath(*home, ".config");
  }
  return std::nullopt;
}

std::string TempDir() {
  if (auto tmp = EnvironmentVariable("TMPDIR"); tmp && !tmp->empty()) {
    return *tmp;
  }
  return "/tmp";
}

Result<std::string> PrivateTempDir(const std::string& name) {
  const uid_t user = ::geteuid();
  const std::string path = JoinPath(TempDir(), name + "-" + std::to_string(user));
  // An existing entry is no failure yet, so later runs can reuse the folder; the checks below
  // decide.
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return sysError("mkdir", path, errno);
  }
  // Whoever made it: only a real folder of this user that no one else may enter will do.
  struct stat st {};
  // lstat looks at a link itself, so a link to a folder fails S_ISDIR.
  if (::lstat(path.c_str(), &st) != 0) {
    return sysError("mkdir", path, errno);
  }
  // Mode 0700 leaves 0 under the mask; 0750 leaves 050 and is refused.
  if (!S_ISDIR(st.st_mode) || st.st_uid != user || (st.st_mode & 077) != 0) {
    return Error::msg("mkdir " + path + ": not a private folder of this user");
  }
  return path;
}

} // namespace pagrino::platform
