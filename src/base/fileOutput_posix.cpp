// POSIX side of the file seam's outputs: a file written beside its target and renamed into place,
// and a run's output, written in place when it is a stream or device.
#include "base/file.h"
#include "fileShared_posix.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace pagrino::platform {
namespace {

using detail::arm;
using detail::clearNonBlocking;
using detail::disarmSlot;
using detail::sameObject;
using detail::sysError;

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

} // namespace

ReplacementFile::ReplacementFile(File file, std::string temp)
    : file_(std::move(file)), temp_(std::move(temp)), pending_(true) {
  removalSlot_ = arm(temp_, file_.fd_);
}

Result<ReplacementFile> ReplacementFile::create(const std::string& target, unsigned mode) {
  for (int attempt = 0;; ++attempt) {
    std::string temp = target + ".part" + randomSuffix();
    const detail::HeldEndSignals held;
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
