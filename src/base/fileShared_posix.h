// What the two POSIX sources of the file seam share: the failure texts, the identity of a file,
// and the table of files that an interrupt removes.
#pragma once

#include "base/error.h"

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

} // namespace pagrino::platform::detail
