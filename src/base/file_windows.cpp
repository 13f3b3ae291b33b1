// Windows side of the file seam: files opened, made, read, written, locked and removed, and the
// removal of unfinished files on an interrupt; outputs made beside their target are in
// fileOutput_windows.cpp. The wide-character API, so that names are UTF-8 in and UTF-16 at the
// system whatever the ANSI code page, and whole bytes in and out (no text mode). A File keeps
// the C runtime's number for its handle, as the POSIX side keeps its descriptor.
//
// Where Windows differs from POSIX:
//  - Any reparse point (a symbolic link, a junction, a mount point) counts as a link: it is
//    never followed when a file is made or a name removed, and an output name that is one is
//    replaced itself.
//  - Files have no modes: a mode without the owner's write bit makes the file read-only, any
//    other leaves the folder's access rules to decide. A read-only file at an output's name is
//    not replaced: its read-only mark is the user's word.
//  - Devices and pipes (NUL, CON, \\.\pipe\...) are what the POSIX side calls devices and FIFOs:
//    never read as files, written in place as outputs.
//  - The interrupts are Ctrl-C, Ctrl-Break and closing the console window.
#include "base/file.h"
#include "base/systemError.h"
#include "base/wideText.h"
#include "fileShared_windows.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h:
#include <bcrypt.h>

namespace pagrino::platform {
namespace detail {
namespace {

// The information class of FILE_DISPOSITION_INFO_EX (Windows 10 1607 and later). MinGW-w64's
// headers leave it out for a version test that never holds.
constexpr auto kDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);

// Closes a handle when it goes out of scope.
class Handle {
public:
  explicit Handle(HANDLE h) : h_(h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) {
      CloseHandle(h_);
    }
  }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }
  // Hands the handle over; this one no longer closes it.
  HANDLE release() {
    HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return h;
  }

private:
  HANDLE h_;
};

} // namespace

Error lastError(const char* op, const std::string& name) {
  return SystemError(op, name, GetLastError());
}

// What Windows says when a folder is opened as a file.
Error folderError(const char* op, const std::string& name) {
  return SystemError(op, name, ERROR_ACCESS_DENIED);
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

Look lookAtHandle(HANDLE h) {
  Look look;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    return look; // a device or a pipe
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) {
    return look;
  }
  look.id = Identity{info.dwVolumeSerialNumber,
                     (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    look.kind = FileKind::Link;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    look.kind = FileKind::Folder;
  } else {
    look.kind = FileKind::Regular;
  }
  return look;
}

namespace {

bool isMissing(DWORD err) {
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND || err == ERROR_DIRECTORY ||
         err == ERROR_INVALID_NAME || err == ERROR_BAD_NETPATH;
}

// Opens the name without reading or writing it, only to look at what it is; a reparse point
// at the name itself is opened as it is unless follow is set. Folders open too.
HANDLE openToLook(const std::wstring& name, bool follow, DWORD access = FILE_READ_ATTRIBUTES) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return CreateFileW(name.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
}

} // namespace

// What is at the name, following a link at it or not; kind Missing when nothing is.
Look lookAt(const std::wstring& name, bool follow) {
  Handle h(openToLook(name, follow));
  if (!h.valid()) {
    Look look;
    look.kind = isMissing(GetLastError()) ? FileKind::Missing : FileKind::Other;
    return look;
  }
  return lookAtHandle(h.get());
}

std::string randomSuffix() {
  unsigned char bytes[6] = {};
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) < 0) {
    // Without the system's random numbers the clock and the process number have to do.
    const uint64_t n = GetTickCount64() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 20);
    for (size_t i = 0; i < sizeof bytes; ++i) {
      bytes[i] = static_cast<unsigned char>(n >> (8 * i));
    }
  }
  char buf[13];
  for (size_t i = 0; i < sizeof bytes; ++i) {
    std::snprintf(buf + 2 * i, 3, "%02x", bytes[i]);
  }
  return buf;
}

// Renames the file open as h (with DELETE access) by its handle, in its own folder.
bool renameByHandle(HANDLE h, const std::string& newName) {
  const std::wstring wide = ToWide(newName);
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) {
    return false;
  }
  std::wstring full(n, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
  // The system's own form of the path, as the rename information takes it.
  const std::wstring target = L"\\??\\" + full;
  const size_t bytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = static_cast<DWORD>(bytes);
  std::memcpy(info->FileName, target.data(), bytes);
  return SetFileInformationByHandle(h, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) !=
         0;
}

namespace {

// Removes the file open as h (with DELETE access, under name) by its handle: the name that was
// checked is the one that goes. With POSIX semantics the name is gone at once, also while other
// handles are open. Without them (older Windows, FAT, network shares, wine) a file goes only
// when its last handle closes, so it is first moved out of the way under a name of its own.
bool deleteByHandle(HANDLE h, const std::string& name) {
  FILE_DISPOSITION_INFO_EX ex{};
  ex.Flags = FILE_DISPOSITION_FLAG_DELETE | FILE_DISPOSITION_FLAG_POSIX_SEMANTICS;
  if (SetFileInformationByHandle(h, kDispositionInfoEx, &ex, sizeof ex)) {
    return true;
  }
  (void)renameByHandle(h, name + ".gone" + randomSuffix());
  FILE_DISPOSITION_INFO classic{};
  classic.DeleteFile = TRUE;
  return SetFileInformationByHandle(h, FileDispositionInfo, &classic, sizeof classic) != 0;
}

// Removes what the name holds if it is the file with that identity, never following a link.
void removeIfSame(const std::string& name, const Identity& id) {
  Handle h(openToLook(ToWide(name), false, DELETE | FILE_READ_ATTRIBUTES));
  if (!h.valid()) {
    return;
  }
  const Look look = lookAtHandle(h.get());
  if (look.kind == FileKind::Regular && look.id == id) {
    (void)deleteByHandle(h.get(), name);
  }
}

// ---------------------------------------------------------------------------------------------
// Removal on an interrupt. The console runs its control handler on a thread of its own, so
// the table is guarded by a lock; the handler removes each entry's file that still is that
// file, then lets the next handler (by default the one that ends the process) run.

constexpr int kRemovalSlots = 16;

struct Removal {
  bool armed = false;
  std::string path;
  Identity id;
};

std::mutex removalLock;
Removal removals[kRemovalSlots];

BOOL WINAPI removeOnInterrupt(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
    const std::lock_guard<std::mutex> hold(removalLock);
    for (Removal& r : removals) {
      if (r.armed) {
        removeIfSame(r.path, r.id);
        r.armed = false;
      }
    }
  }
  return FALSE;
}

} // namespace

int arm(const std::string& path, int fd) {
  static std::once_flag once;
  std::call_once(once, [] { SetConsoleCtrlHandler(removeOnInterrupt, TRUE); });
  const Look look = lookAtHandle(handleOf(fd));
  const std::lock_guard<std::mutex> hold(removalLock);
  for (int i = 0; i < kRemovalSlots; ++i) {
    if (!removals[i].armed) {
      removals[i] = Removal{true, path, look.id};
      return i;
    }
  }
  return -1;
}

void disarmSlot(int& slot) {
  if (slot >= 0) {
    const std::lock_guard<std::mutex> hold(removalLock);
    removals[slot].armed = false;
    slot = -1;
  }
}

// ---------------------------------------------------------------------------------------------

// Hands an open handle to the C runtime, binary; the handle is closed on failure.
Result<int> runtimeNumber(HANDLE h, const char* op, const std::string& name) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) {
    CloseHandle(h);
    return SystemError(op, name, ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

// Makes a new regular file at the name for reading and writing; whatever has the name already
// (also a reparse point, which is not followed) makes it fail. The failure names textName;
// its code goes to *code as well.
Result<int> createFresh(const std::string& name, unsigned mode, const std::string& textName,
                        DWORD* code) {
  // Without a write bit for the owner the file is made read-only, as the mode would on POSIX.
  const DWORD attributes = (mode & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  HANDLE h = CreateFileW(ToWide(name).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, kShareAll,
                         nullptr, CREATE_NEW, attributes | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD err = GetLastError();
    if (code != nullptr) {
      *code = err;
    }
    return SystemError("open", textName, err);
  }
  return runtimeNumber(h, "open", textName);
}

} // namespace detail

namespace {

using detail::arm;
using detail::createFresh;
using detail::deleteByHandle;
using detail::disarmSlot;
using detail::folderError;
using detail::Handle;
using detail::handleOf;
using detail::kShareAll;
using detail::lastError;
using detail::Look;
using detail::lookAt;
using detail::lookAtHandle;
using detail::openToLook;
using detail::runtimeNumber;

Error ownError(const char* op, const std::string& name, const std::string& reason) {
  return Error::msg(std::string(op) + " " + name + ": " + reason);
}

} // namespace

FileKind KindOf(const std::string& name) { return lookAt(ToWide(name), false).kind; }

void File::disarm() { disarmSlot(removalSlot_); }

void File::release() noexcept {
  disarm();
  if (fd_ >= 0) {
    _close(fd_);
    fd_ = -1;
  }
}

Result<File> File::openRead(const std::string& name) {
  // Look first, so that a device is never opened for reading; then check what was opened, in
  // case the name was changed in between.
  const std::wstring wide = ToWide(name);
  const Look before = lookAt(wide, true);
  if (before.kind == FileKind::Folder) {
    return folderError("open", name);
  }
  if (before.kind == FileKind::Other) {
    return ownError("open", name, kNotRegularFile);
  }
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return lastError("open", name);
  }
  const Look opened = lookAtHandle(h);
  if (opened.kind != FileKind::Regular) {
    CloseHandle(h);
    return opened.kind == FileKind::Folder ? folderError("open", name)
                                           : ownError("open", name, kNotRegularFile);
  }
  auto fd = runtimeNumber(h, "open", name);
  if (!fd.ok()) {
    return fd.error();
  }
  return File(*fd, name);
}

Result<File> File::createNew(const std::string& name, unsigned mode) {
  auto fd = createFresh(name, mode, name);
  if (!fd.ok()) {
    return fd.error();
  }
  File f(*fd, name);
  f.removalSlot_ = arm(name, *fd);
  return f;
}

Result<size_t> File::read(char* buf, size_t n) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(n < UINT_MAX ? n : UINT_MAX);
  if (!::ReadFile(handleOf(fd_), buf, want, &got, nullptr)) {
    const DWORD err = GetLastError();
    // The writing end of a pipe has closed: the end of the data.
    if (err == ERROR_BROKEN_PIPE || err == ERROR_HANDLE_EOF) {
      return size_t{0};
    }
    return SystemError("read", name_, err);
  }
  return static_cast<size_t>(got);
}

Error File::write(const char* data, size_t n) {
  while (n > 0) {
    DWORD put = 0;
    const DWORD want = static_cast<DWORD>(n < UINT_MAX ? n : UINT_MAX);
    if (!::WriteFile(handleOf(fd_), data, want, &put, nullptr)) {
      return lastError("write", name_);
    }
    if (put == 0) {
      return SystemError("write", name_, ERROR_WRITE_FAULT);
    }
    data += put;
    n -= put;
  }
  return {};
}

// A byte far past any end of file, so that the lock, which Windows enforces on what it covers,
// keeps no one from reading or writing the file's content.
constexpr DWORD kLockOffsetHigh = 0x40000000;

Result<bool> File::tryLock() {
  OVERLAPPED at{};
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(handleOf(fd_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                 &at)) {
    return true;
  }
  const DWORD err = GetLastError();
  if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING) {
    return false;
  }
  return SystemError("lock", name_, err);
}

Error File::rewind() {
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(handleOf(fd_), start, nullptr, FILE_BEGIN)) {
    return lastError("seek", name_);
  }
  return {};
}

Result<int64_t> File::size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handleOf(fd_), &size)) {
    return lastError("stat", name_);
  }
  return static_cast<int64_t>(size.QuadPart);
}

// A file mapped here could not be replaced while the mapping lasts, as installing a font
// does: it is read instead.
Result<SharedBytes> File::mapAll(uint64_t limit) {
  auto data = readAll(limit);
  if (!data.ok()) {
    return data.error();
  }
  return SharedBytes(std::move(*data));
}

bool File::isNamedBy(const std::string& name) const {
  if (fd_ < 0) {
    return false;
  }
  const Look mine = lookAtHandle(handleOf(fd_));
  if (mine.kind != FileKind::Regular) {
    return false;
  }
  const std::wstring wide = ToWide(name);
  for (const bool follow : {false, true}) {
    const Look there = lookAt(wide, follow);
    if (there.kind == FileKind::Regular && there.id == mine.id) {
      return true;
    }
  }
  return false;
}

Error File::removeName() {
  if (fd_ < 0) {
    return SystemError("remove", name_, ERROR_INVALID_HANDLE);
  }
  const Look mine = lookAtHandle(handleOf(fd_));
  Handle there(openToLook(ToWide(name_), false, DELETE | FILE_READ_ATTRIBUTES));
  if (!there.valid()) {
    return lastError("remove", name_);
  }
  const Look look = lookAtHandle(there.get());
  if (mine.kind != FileKind::Regular || look.kind != FileKind::Regular || !(look.id == mine.id)) {
    return ownError("remove", name_, kNotOwnFile);
  }
  if (!deleteByHandle(there.get(), name_)) {
    return lastError("remove", name_);
  }
  disarm();
  return {};
}

Error File::close() {
  disarm();
  if (fd_ < 0) {
    return SystemError("close", name_, ERROR_INVALID_HANDLE);
  }
  // The handle is closed with the runtime's number.
  const int rc = _close(fd_);
  fd_ = -1;
  if (rc != 0) {
    return SystemError("close", name_, static_cast<unsigned long>(_doserrno));
  }
  return {};
}

} // namespace pagrino::platform
