// POSIX side of the file-system seam.
#include "base/file.h"
#include "base/systemError.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

Error sysError(const char* op, const std::string& name, int err) {
  return SystemError(op, name, static_cast<unsigned long>(err));
}

Error ownError(const char* op, const std::string& name, const std::string& reason) {
  return Error::msg(std::string(op) + " " + name + ": " + reason);
}

bool sameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---------------------------------------------------------------------------------------------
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

// Enters the file open as fd under path; -1 when the table is full or the path too long, in
// which case an interrupt leaves the file behind.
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

void disarmSlot(int& slot) {
  if (slot >= 0) {
    removals[slot].state.store(kFree, std::memory_order_release);
    slot = -1;
  }
}

// ---------------------------------------------------------------------------------------------

std::string randomSuffix() {
  uint64_t n = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (static_cast<uint64_t>(::getpid()) << 16);
  try {
    std::random_device random;
    n = (n << 32) ^ (static_cast<uint64_t>(random()) << 16) ^ random();
  } catch (const std::exception&) {
    // Without a source of randomness the clock and the process number have to do.
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%012llx", static_cast<unsigned long long>(n & 0xFFFFFFFFFFFFull));
  return buf;
}

bool isStandardStream(const struct stat& st, int& stream) {
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat s {};
    if (::fstat(fd, &s) == 0 && sameObject(s, st)) {
      stream = fd;
      return true;
    }
  }
  return false;
}

Error clearNonBlocking(int fd, const std::string& name) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return sysError("open", name, errno);
  }
  return {};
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

void File::disarm() { disarmSlot(removalSlot_); }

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
  if (Error e = clearNonBlocking(fd, name)) {
    return e;
  }
  return f;
}

Result<File> File::createNew(const std::string& name, unsigned mode) {
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
  if (fd < 0) {
    return sysError("open", name, errno);
  }
  File f(fd, name);
  f.removalSlot_ = arm(name, fd);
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

// ---------------------------------------------------------------------------------------------

ReplacementFile::ReplacementFile(File file, std::string temp)
    : file_(std::move(file)), temp_(std::move(temp)), pending_(true) {
  removalSlot_ = arm(temp_, file_.fd_);
}

Result<ReplacementFile> ReplacementFile::create(const std::string& target, unsigned mode) {
  for (int attempt = 0;; ++attempt) {
    std::string temp = target + ".part" + randomSuffix();
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd >= 0) {
      return ReplacementFile(File(fd, target), std::move(temp));
    }
    if (errno != EEXIST || attempt == 100) {
      return sysError("open", target, errno);
    }
  }
}

Error ReplacementFile::finish() {
  if (!pending_) {
    return sysError("rename", file_.name(), EBADF);
  }
  Error e;
  if (synced_ && ::fsync(file_.fd_) != 0) {
    e = sysError("write", file_.name(), errno);
  }
  if (Error closed = file_.close(); closed && !e) {
    e = closed;
  }
  if (e) {
    discard();
  }
  return e;
}

namespace {

// Puts a finished file at its name, as rename does. When the name is taken, ext4 answers a
// rename over it by starting to write the new file's data out at once (its guard for programs
// that never sync), which costs a one-page sheet about half a millisecond, a tenth of its run.
// Exchanging the two names instead is as atomic: the name holds the old file or the new one,
// never neither; the old file, now under the temporary name, is then removed. Where the file
// system cannot exchange, or nothing is at the name, this is a plain rename.
int replaceName(const std::string& temp, const std::string& target) {
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    if (::unlink(temp.c_str()) == 0 || errno == ENOENT) {
      return 0;
    }
    // A folder put at the name in the meantime: back where it was, and the rename below
    // fails on it as it would have.
    (void)::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
  }
  return ::rename(temp.c_str(), target.c_str());
}

} // namespace

Error ReplacementFile::commit() {
  if (Error e = finish()) {
    return e;
  }
  if (replaceName(temp_, file_.name()) != 0) {
    const Error e = sysError("rename", file_.name(), errno);
    discard();
    return e;
  }
  pending_ = false;
  disarmSlot(removalSlot_);
  return {};
}

Result<bool> ReplacementFile::commitIfAbsent() {
  if (Error e = finish()) {
    return e;
  }
  const std::string& target = file_.name();
  int rc = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the exclusive rename: a hard link is made only when the name is
    // free, too.
    rc = ::link(temp_.c_str(), target.c_str());
    if (rc == 0) {
      discard();
      return true;
    }
  }
  if (rc != 0) {
    const int err = errno;
    discard();
    if (err == EEXIST) {
      return false;
    }
    return sysError("rename", target, err);
  }
  pending_ = false;
  disarmSlot(removalSlot_);
  return true;
}

Result<File> ReplacementFile::keepIfAbsent() {
  if (!pending_) {
    return sysError("rename", file_.name(), EBADF);
  }
  const std::string target = file_.name();
  int rc = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
  bool linked = false;
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    rc = ::link(temp_.c_str(), target.c_str());
    linked = rc == 0;
  }
  if (rc != 0) {
    const int err = errno;
    discard();
    return sysError(err == EEXIST ? "open" : "rename", target, err);
  }
  if (linked) {
    (void)::unlink(temp_.c_str());
  }
  pending_ = false;
  disarmSlot(removalSlot_);
  File kept = std::move(file_);
  kept.removalSlot_ = arm(target, kept.fd_);
  return kept;
}

void ReplacementFile::discard() {
  if (pending_) {
    ::unlink(temp_.c_str());
    pending_ = false;
  }
  disarmSlot(removalSlot_);
  if (file_.isOpen()) {
    (void)file_.close();
  }
}

// ---------------------------------------------------------------------------------------------

Result<OutputFile> OutputFile::open(const std::string& name, unsigned mode) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      return sysError("open", name, EISDIR);
    }
    // The process's own output stream, named through a link such as /dev/stdout (a pipe or a
    // terminal, or a file the shell opened): written through the stream itself. A regular file
    // named directly is replaced like any other, even when it is the stream.
    struct stat at {};
    const bool link = ::lstat(name.c_str(), &at) == 0 && S_ISLNK(at.st_mode);
    int stream = -1;
    if ((link || !S_ISREG(st.st_mode)) && isStandardStream(st, stream)) {
      const int fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
      if (fd < 0) {
        return sysError("open", name, errno);
      }
      return OutputFile(File(fd, name));
    }
    if (!S_ISREG(st.st_mode)) {
      // Neither created nor truncated: a device or FIFO is written as it is.
      const int fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) {
        return sysError("open", name, errno);
      }
      File f(fd, name);
      struct stat opened {};
      if (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode) && !S_ISDIR(opened.st_mode)) {
        if (Error e = clearNonBlocking(fd, name)) {
          return e;
        }
        return OutputFile(std::move(f));
      }
      // The name was changed in between: write it as a new file after all.
    }
  }
  auto replacement = ReplacementFile::create(name, mode);
  if (!replacement.ok()) {
    return replacement.error();
  }
  // A sheet is made again in a moment; waiting for the disk would add about 40% to a run.
  replacement->commitUnsynced();
  return OutputFile(std::move(*replacement));
}

} // namespace pagrino::platform
