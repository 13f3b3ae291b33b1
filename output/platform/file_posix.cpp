// POSIX side of the file-system seam.
#include "output/platform/file.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

// The error number comes in by value, so the string building here cannot disturb it.
Error sysError(const char* op, const std::string& name, int err) {
  return Error::msg(std::string(op) + " " + name + ": " + std::strerror(err));
}

} // namespace

// A read error discards what was gathered so far; only a read of 0 bytes ends the loop with
// success.
Result<std::string> readAll(Reader& rd) {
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

File::File(File&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
  // The source gives up the descriptor, or its destructor would close the one now held here.
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  // Without this test, a self-move would close the file's own descriptor and then lose it.
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

Result<File> File::openRead(const std::string& name) {
  // O_CLOEXEC keeps the descriptor from leaking into programs the process starts.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

Result<File> File::create(const std::string& name, unsigned mode) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

Result<File> File::createWriteOnly(const std::string& name, unsigned mode) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

// May return fewer than n bytes before the end of the data; only a read interrupted by a signal is
// repeated.
Result<size_t> File::read(char* buf, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, buf, n);
    if (got >= 0) {
      return static_cast<size_t>(got);
    }
    if (errno != EINTR) {
      return sysError("read", name_, errno);
    }
  }
}

// The system may take only part of the data: if 4 of 10 bytes go out, the next round offers the
// remaining 6. With n of 0 no system call is made.
Error File::write(const char* data, size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd_, data, n);
    if (put < 0) {
      if (errno == EINTR) {
        continue;
      }
      return sysError("write", name_, errno);
    }
    data += put;
    n -= static_cast<size_t>(put);
  }
  return {};
}

Result<int64_t> File::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    return sysError("stat", name_, errno);
  }
  return static_cast<int64_t>(st.st_size);
}

Error File::close() {
  if (fd_ < 0) {
    // Closing twice, or closing a moved-from file, is reported as an error.
    return sysError("close", name_, EBADF);
  }
  const int rc = ::close(fd_);
  // Cleared before the result is looked at, so that the destructor does not close the same number
  // again, which may by then belong to another file.
  fd_ = -1;
  if (rc != 0) {
    return sysError("close", name_, errno);
  }
  return {};
}

bool fileExists(const std::string& name) {
  if (name.empty()) {
    return false;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  ::close(fd);
  return true;
}

Result<std::string> readFile(const std::string& name) {
  auto f = File::openRead(name);
  if (!f.ok()) {
    return f.error();
  }
  // One buffer of the file's size: growing it while reading would copy a large file
  // several times over.
  std::string data;
  // The size is only a hint: when it is 0 or cannot be had, readAll below does all the reading.
  if (auto size = f->size(); size.ok() && *size > 0) {
    data.resize(static_cast<size_t>(*size));
    size_t got = 0;
    while (got < data.size()) {
      auto n = f->read(data.data() + got, data.size() - got);
      if (!n.ok()) {
        return n.error();
      }
      if (*n == 0) {
        break;
      }
      got += *n;
    }
    // If the file shrank meanwhile, say from 100 bytes to 60, the unread tail of the buffer is cut
    // off.
    data.resize(got);
  }
  // Whatever is there beyond the size seen (a file that grows, or one without a size).
  auto rest = readAll(*f);
  if (!rest.ok()) {
    return rest.error();
  }
  data += *rest;
  if (Error e = f->close()) {
    return e;
  }
  return data;
}

// The old content is gone once the file opens, so a failed write leaves a partial file behind.
Error writeFile(const std::string& name, const std::string& data, unsigned mode) {
  auto f = File::createWriteOnly(name, mode);
  if (!f.ok()) {
    return f.error();
  }
  if (Error e = f->write(data.data(), data.size())) {
    return e;
  }
  // Some file systems report a failed write only at closing, so this result counts as well.
  return f->close();
}

Error removeFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0) {
    // Kept because rmdir overwrites errno; when both calls fail, the reason given is that of
    // unlink.
    const int err = errno;
    // A folder of that name: try it as one, as a general "remove" does.
    if ((err == EISDIR || err == EPERM) && ::rmdir(name.c_str()) == 0) {
      return {};
    }
    return sysError("remove", name, err);
  }
  return {};
}

// An existing file at the target is replaced; a failure names both paths.
Error renameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return sysError("rename", from + " " + to, errno);
  }
  return {};
}

Error makeDirAll(const std::string& path, unsigned mode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return {};
    }
    return sysError("mkdir", path, ENOTDIR);
  }
  const auto slash = path.find_last_of('/');
  // Recursion ends at an existing folder, at a name without a slash, or just below the root: for
  // "/a" the slash is at 0.
  if (slash != std::string::npos && slash > 0) {
    if (Error e = makeDirAll(path.substr(0, slash), mode)) {
      return e;
    }
  }
  if (::mkdir(path.c_str(), static_cast<mode_t>(mode)) != 0) {
    const int err = errno;
    // Another process may have made the folder since the first stat. A trailing slash also leads
    // here: for "a/b/" the parent step makes "a/b", and mkdir then finds it present.
    if (err == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      return {};
    }
    return sysError("mkdir", path, err);
  }
  return {};
}

Result<std::vector<std::string>> listDir(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    return sysError("open", path, errno);
  }
  std::vector<std::string> names;
  // readdir returns null both at the end and on failure; only errno tells them apart, so it starts
  // at 0.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string n = entry->d_name;
    if (n != "." && n != "..") {
      names.push_back(n);
    }
  }
  // Taken before closedir, which may change errno.
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    return sysError("readdirent", path, err);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Only the end of a is examined: "/" and "x" give "/x", while "a" and "/b" give "a//b".
std::string joinPath(const std::string& a, const std::string& b) {
  if (a.empty()) {
    return b;
  }
  if (a.back() == '/') {
    return a + b;
  }
  return a + "/" + b;
}

std::optional<std::string> userConfigDir() {
  // A relative path is ignored and HOME is tried instead.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return std::string(xdg);
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    return joinPath(home, ".config");
  }
  return std::nullopt;
}

std::string tempDir() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && tmp[0] != '\0') {
    return tmp;
  }
  return "/tmp";
}

} // namespace pagrino::platform
