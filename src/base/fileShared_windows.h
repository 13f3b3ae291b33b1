// What the two Windows sources of the file seam share: handles and what they are, renaming by
// handle, the making of a new file, and the table of files that an interrupt removes.
#pragma once

#include "base/error.h"
#include "base/file.h"

#include <cstdint>
#include <string>

#include <windows.h>

namespace pagrino::platform::detail {

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// "<op> <name>: <the system's reason for the last error>".
Error lastError(const char* op, const std::string& name);
// What Windows says when a folder is opened as a file.
Error folderError(const char* op, const std::string& name);

// The handle behind a C runtime number.
HANDLE handleOf(int fd);

// A file's identity: its volume and its number on it, alike for every name and link of it.
// Wine reports volume 0 for a handle whose file was renamed after it was opened; an unknown
// volume then matches any.
struct Identity {
  DWORD volume = 0;
  uint64_t index = 0;
  bool operator==(const Identity& other) const {
    return index == other.index && (volume == other.volume || volume == 0 || other.volume == 0);
  }
};

// What an open handle is.
struct Look {
  FileKind kind = FileKind::Other;
  Identity id;
};
Look lookAtHandle(HANDLE h);
// What is at the name, following a link at it or not; kind Missing when nothing is.
Look lookAt(const std::wstring& name, bool follow);

// Twelve random hexadecimal digits, for temporary names.
std::string randomSuffix();
// Renames the file open as h (with DELETE access) by its handle, in its own folder; replaces
// nothing that has the new name.
bool renameByHandle(HANDLE h, const std::string& newName);

// Hands an open handle to the C runtime, binary; the handle is closed on failure.
Result<int> runtimeNumber(HANDLE h, const char* op, const std::string& name);
// Makes a new regular file at the name for reading and writing; whatever has the name already
// (also a reparse point, which is not followed) makes it fail. The failure names textName;
// its code goes to *code as well.
Result<int> createFresh(const std::string& name, unsigned mode, const std::string& textName,
                        DWORD* code = nullptr);

// Enters the file open as fd under path in the table that an interrupt removes; gives the slot,
// or -1 when the table is full, in which case an interrupt leaves the file behind.
int arm(const std::string& path, int fd);
// Takes the slot out of the table, if it is one, and sets it to -1.
void disarmSlot(int& slot);

} // namespace pagrino::platform::detail
