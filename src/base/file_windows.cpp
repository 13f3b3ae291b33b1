// Windows side of the file-system seam: the wide-character API, so that names are UTF-8 in and
// UTF-16 at the system whatever the ANSI code page, and whole bytes in and out (no text mode).
// A File keeps the C runtime's number for its handle, as the POSIX side keeps its descriptor.
#include "base/file.h"
#include "base/systemError.h"
#include "base/wideText.h"

#include <climits>
#include <io.h>

#include <fcntl.h>
#include <windows.h>

namespace pagrino::platform {
namespace {

Error lastError(const char* op, const std::string& name) {
  return SystemError(op, name, GetLastError());
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// Opens or creates the file and hands its handle to the C runtime, binary.
Result<int> openHandle(const std::string& name, DWORD access, DWORD disposition, unsigned mode) {
  // Without a write bit for the owner the file is made read-only, as the mode would on POSIX.
  const DWORD attributes = (mode & 0200) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  HANDLE h = CreateFileW(ToWide(name).c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    return lastError("open", name);
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY);
  if (fd < 0) {
    const DWORD err = GetLastError();
    CloseHandle(h);
    return SystemError("open", name, err != 0 ? err : ERROR_TOO_MANY_OPEN_FILES);
  }
  return fd;
}

} // namespace

void File::release() noexcept {
  if (fd_ >= 0) {
    _close(fd_);
    fd_ = -1;
  }
}

Result<File> File::openRead(const std::string& name) {
  auto fd = openHandle(name, GENERIC_READ, OPEN_EXISTING, 0644);
  if (!fd.ok()) {
    return fd.error();
  }
  return File(*fd, name);
}

Result<File> File::create(const std::string& name, unsigned mode) {
  auto fd = openHandle(name, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS, mode);
  if (!fd.ok()) {
    return fd.error();
  }
  return File(*fd, name);
}

Result<File> File::createWriteOnly(const std::string& name, unsigned mode) {
  auto fd = openHandle(name, GENERIC_WRITE, CREATE_ALWAYS, mode);
  if (!fd.ok()) {
    return fd.error();
  }
  return File(*fd, name);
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

Result<int64_t> File::size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handleOf(fd_), &size)) {
    return lastError("stat", name_);
  }
  return static_cast<int64_t>(size.QuadPart);
}

Error File::close() {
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

Error RemoveFile(const std::string& name) {
  const std::wstring wide = ToWide(name);
  if (!DeleteFileW(wide.c_str())) {
    const DWORD err = GetLastError();
    // A folder of that name: try it as one, as a general "remove" does.
    if (err == ERROR_ACCESS_DENIED && RemoveDirectoryW(wide.c_str())) {
      return {};
    }
    return SystemError("remove", name, err);
  }
  return {};
}

Error RenameFile(const std::string& from, const std::string& to) {
  // MoveFileEx replaces an existing target, as rename(2) does; the C runtime's rename fails.
  if (!MoveFileExW(ToWide(from).c_str(), ToWide(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return lastError("rename", from + " " + to);
  }
  return {};
}

} // namespace pagrino::platform
