// POSIX side of the file-system seam.
#include "base/file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

Error sysError(const char* op, const std::string& name, int err) {
  return Error::msg(std::string(op) + " " + name + ": " + std::strerror(err));
}

} // namespace

void File::release() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Result<File> File::openRead(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

Result<File> File::create(const std::string& name, unsigned mode) {
  const int fd =
      ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

Result<File> File::createWriteOnly(const std::string& name, unsigned mode) {
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  return File(fd, name);
}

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
    return sysError("close", name_, EBADF);
  }
  const int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) {
    return sysError("close", name_, errno);
  }
  return {};
}

Error RemoveFile(const std::string& name) {
  if (::unlink(name.c_str()) != 0) {
    const int err = errno;
    // A folder of that name: try it as one, as a general "remove" does.
    if ((err == EISDIR || err == EPERM) && ::rmdir(name.c_str()) == 0) {
      return {};
    }
    return sysError("remove", name, err);
  }
  return {};
}

Error RenameFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return sysError("rename", from + " " + to, errno);
  }
  return {};
}

} // namespace pagrino::platform
