// POSIX side of the file seam: files opened, made, read, written, locked and removed, and the
// removal of unfinished files on an interrupt. Outputs made beside their target are in
// fileOutput_posix.cpp.
#include "base/file.h"
#include "base/systemError.h"
#include "fileShared_posix.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace detail {

Error sysError(const char* op, const std::string& name, int err) {
  return SystemError(op, name, static_cast<unsigned long>(err));
}

Error clearNonBlocking(int fd, const std::string& name) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return sysError("open", name, errno);
  }
  return {};
}

namespace {

// Removal on an interrupt: a fixed table that the signal handler can walk without allocating.
// An entry holds the path and the identity of a file that is still being made; the handler
// removes each one that still is that file, then lets the signal take its former course.

constexpr int kRemovalSlots = 16;
constexpr int kFree = 0, kFilling = 1, kArmed = 2;

struct Removal {
  std::atomic<int> state{kFree};
  dev_t dev = 0;
  ino_t ino = 0;
  char path[PATH_MAX] = {};
};

Removal removals[kRemovalSlots];
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndSignalCount = sizeof kEndSignals / sizeof kEndSignals[0];
struct sigaction previousActions[kEndSignalCount];
std::atomic<bool> handlerInstalled[kEndSignalCount];

extern "C" void removeAndRaise(int sig) {
  const int savedErrno = errno;
  for (Removal& r : removals) {
    if (r.state.load(std::memory_order_acquire) != kArmed) {
      continue;
    }
    struct stat st {};
    if (::lstat(r.path, &st) == 0 && st.st_dev == r.dev && st.st_ino == r.ino) {
      ::unlink(r.path);
    }
  }
  for (int i = 0; i < kEndSignalCount; ++i) {
    if (kEndSignals[i] == sig && handlerInstalled[i].load()) {
      ::sigaction(sig, &previousActions[i], nullptr);
    }
  }
  errno = savedErrno;
  // Blocked until this handler returns, then delivered with the former action: by default the
  // process ends by the signal, as it would have without us.
  ::raise(sig);
}

void installHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < kEndSignalCount; ++i) {
      struct sigaction old {};
      if (::sigaction(kEndSignals[i], nullptr, &old) != 0) {
        continue;
      }
      // A signal the process ignores (a background job's SIGINT) stays ignored.
      if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN) {
        continue;
      }
      previousActions[i] = old;
      struct sigaction act {};
      act.sa_handler = removeAndRaise;
      sigemptyset(&act.sa_mask);
      for (const int s : kEndSignals) {
        sigaddset(&act.sa_mask, s);
      }
      act.sa_flags = SA_RESTART;
      handlerInstalled[i].store(::sigaction(kEndSignals[i], &act, nullptr) == 0);
    }
  });
}

} // namespace

int arm(const std::string& path, int fd) {
  struct stat st {};
  if (path.size() >= PATH_MAX || ::fstat(fd, &st) != 0) {
    return -1;
  }
  installHandlers();
  for (int i = 0; i < kRemovalSlots; ++i) {
    int expected = kFree;
    if (removals[i].state.compare_exchange_strong(expected, kFilling)) {
      std::memcpy(removals[i].path, path.c_str(), path.size() + 1);
      removals[i].dev = st.st_dev;
      removals[i].ino = st.st_ino;
      removals[i].state.store(kArmed, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

HeldEndSignals::HeldEndSignals() {
  // The handlers first: a signal held back here is then handled by them once it is let go.
  installHandlers();
  sigset_t end;
  sigemptyset(&end);
  for (const int s : kEndSignals) {
    sigaddset(&end, s);
  }
  held_ = ::pthread_sigmask(SIG_BLOCK, &end, &former_) == 0;
}

HeldEndSignals::~HeldEndSignals() {
  if (held_) {
    const int savedErrno = errno;
    ::pthread_sigmask(SIG_SETMASK, &former_, nullptr);
    errno = savedErrno;
  }
}

void disarmSlot(int& slot) {
  if (slot >= 0) {
    removals[slot].state.store(kFree, std::memory_order_release);
    slot = -1;
  }
}

} // namespace detail

namespace {

using detail::sameObject;
using detail::sysError;

Error ownError(const char* op, const std::string& name, const std::string& reason) {
  return Error::msg(std::string(op) + " " + name + ": " + reason);
}

} // namespace

FileKind KindOf(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileKind::Missing : FileKind::Other;
  }
  if (S_ISREG(st.st_mode)) {
    return FileKind::Regular;
  }
  if (S_ISDIR(st.st_mode)) {
    return FileKind::Folder;
  }
  if (S_ISLNK(st.st_mode)) {
    return FileKind::Link;
  }
  return FileKind::Other;
}

void File::disarm() { detail::disarmSlot(removalSlot_); }

void File::release() noexcept {
  disarm();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

Result<File> File::openRead(const std::string& name) {
  // Look first, so that a device is never opened; then check what was opened, in case the
  // name was changed in between. Non-blocking, so that a FIFO cannot hold the open up.
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? sysError("open", name, EISDIR)
                               : ownError("open", name, kNotRegularFile);
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  File f(fd, name);
  if (::fstat(fd, &st) != 0) {
    return sysError("open", name, errno);
  }
  if (!S_ISREG(st.st_mode)) {
    return S_ISDIR(st.st_mode) ? sysError("open", name, EISDIR)
                               : ownError("open", name, kNotRegularFile);
  }
  if (Error e = detail::clearNonBlocking(fd, name)) {
    return e;
  }
  return f;
}

Result<File> File::createNew(const std::string& name, unsigned mode) {
  const detail::HeldEndSignals held;
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  File f(fd, name);
  f.removalSlot_ = detail::arm(name, fd);
  return f;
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

Result<bool> File::tryLock() {
  // flock, not fcntl: an fcntl lock belongs to the process and goes when any of its descriptors
  // of the file is closed; this one belongs to the open file and conflicts with every other.
  for (;;) {
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      return true;
    }
    if (errno == EWOULDBLOCK) {
      return false;
    }
    if (errno != EINTR) {
      return sysError("lock", name_, errno);
    }
  }
}

Error File::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) < 0) {
    return sysError("seek", name_, errno);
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

Result<SharedBytes> File::mapAll(uint64_t limit) {
  Result<int64_t> size = this->size();
  if (!size.ok()) {
    return size.error();
  }
  if (static_cast<uint64_t>(*size) > limit) {
    return Error::msg("read " + name_ + ": " + TooLargeReason(limit));
  }
  const auto n = static_cast<size_t>(*size);
  if (n == 0) {
    return SharedBytes();
  }
  void* at = ::mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd_, 0);
  if (at == MAP_FAILED) {
    return sysError("read", name_, errno);
  }
  // The mapping outlives the file's descriptor; the last copy of the bytes unmaps it.
  std::shared_ptr<const void> mapping(at,
                                      [n](const void* p) { ::munmap(const_cast<void*>(p), n); });
  return SharedBytes(std::string_view(static_cast<const char*>(at), n), std::move(mapping));
}

bool File::isNamedBy(const std::string& name) const {
  struct stat mine {};
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0) {
    return false;
  }
  struct stat st {};
  if (::lstat(name.c_str(), &st) == 0 && sameObject(st, mine)) {
    return true;
  }
  return ::stat(name.c_str(), &st) == 0 && sameObject(st, mine);
}

Error File::removeName() {
  struct stat mine {};
  struct stat there {};
  if (fd_ < 0 || ::fstat(fd_, &mine) != 0) {
    return sysError("remove", name_, fd_ < 0 ? EBADF : errno);
  }
  if (::lstat(name_.c_str(), &there) != 0) {
    return sysError("remove", name_, errno);
  }
  if (!sameObject(mine, there)) {
    return ownError("remove", name_, kNotOwnFile);
  }
  if (::unlink(name_.c_str()) != 0) {
    return sysError("remove", name_, errno);
  }
  disarm();
  return {};
}

Error File::close() {
  disarm();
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

} // namespace pagrino::platform
