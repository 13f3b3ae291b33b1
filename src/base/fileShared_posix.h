// What the two POSIX sources of the file seam share: the failure texts, the identity of a file,
// and the table of files that an interrupt removes.
#pragma once

#include "base/error.h"

#include <csignal>
#include <string>
#include <sys/stat.h>

namespace pagrino::platform::detail {

// "<op> <name>: <the system's reason for err>".
Error sysError(const char* op, const std::string& name, int err);

inline bool sameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Makes a descriptor opened without waiting (O_NONBLOCK) wait again on its reads and writes.
Error clearNonBlocking(int fd, const std::string& name);

// Enters the file open as fd under path in the table that an interrupt or termination request
// removes; gives the slot, or -1 when the table is full or the path too long, in which case an
// interrupt leaves the file behind.
int arm(const std::string& path, int fd);
// Takes the slot out of the table, if it is one, and sets it to -1.
void disarmSlot(int& slot);

// Holds the interrupt and termination signals back on this thread while it lives: a file made
// and armed meanwhile is in the table before such a signal is handled, so a signal that comes
// between making the file and arming it cannot leave the file behind.
class HeldEndSignals {
public:
  HeldEndSignals();
  ~HeldEndSignals();
  HeldEndSignals(const HeldEndSignals&) = delete;
  HeldEndSignals& operator=(const HeldEndSignals&) = delete;

private:
  sigset_t former_;
  bool held_ = false;
};

} // namespace pagrino::platform::detail
