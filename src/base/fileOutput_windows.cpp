// Windows side of the file seam's outputs: a file written beside its target and renamed into
// place, and a run's output, written in place when it is a device or pipe.
#include "base/file.h"
#include "base/systemError.h"
#include "base/wideText.h"
#include "fileShared_windows.h"

#include <windows.h>

namespace pagrino::platform {
namespace {

using detail::arm;
using detail::createFresh;
using detail::disarmSlot;
using detail::folderError;
using detail::handleOf;
using detail::kShareAll;
using detail::lastError;
using detail::Look;
using detail::lookAt;
using detail::lookAtHandle;
using detail::randomSuffix;
using detail::renameByHandle;
using detail::runtimeNumber;

} // namespace

ReplacementFile::ReplacementFile(File file, std::string temp)
    : file_(std::move(file)), temp_(std::move(temp)), pending_(true) {
  removalSlot_ = arm(temp_, file_.fd_);
}

Result<ReplacementFile> ReplacementFile::create(const std::string& target, unsigned mode) {
  for (int attempt = 0;; ++attempt) {
    std::string temp = target + ".part" + randomSuffix();
    DWORD err = ERROR_SUCCESS;
    auto fd = createFresh(temp, mode, target, &err);
    if (fd.ok()) {
      return ReplacementFile(File(*fd, target), std::move(temp));
    }
    if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt == 100) {
      return fd.error();
    }
  }
}

Error ReplacementFile::finish() {
  if (!pending_) {
    return SystemError("rename", file_.name(), ERROR_INVALID_HANDLE);
  }
  Error e;
  if (synced_ && !FlushFileBuffers(handleOf(file_.fd_))) {
    e = lastError("write", file_.name());
  }
  if (Error closed = file_.close(); closed && !e) {
    e = closed;
  }
  if (e) {
    discard();
  }
  return e;
}

Error ReplacementFile::commit() {
  if (Error e = finish()) {
    return e;
  }
  // A read-only file is the user's to keep. Windows itself refuses to replace one; wine does
  // not, so it is asked first.
  const DWORD attributes = GetFileAttributesW(ToWide(file_.name()).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    discard();
    return SystemError("rename", file_.name(), ERROR_ACCESS_DENIED);
  }
  // Renamed over whatever has the name, a reparse point included, in one step.
  if (!MoveFileExW(ToWide(temp_).c_str(), ToWide(file_.name()).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const Error e = lastError("rename", file_.name());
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
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name.
  if (!MoveFileExW(ToWide(temp_).c_str(), ToWide(file_.name()).c_str(), MOVEFILE_WRITE_THROUGH)) {
    const DWORD err = GetLastError();
    discard();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
      return false;
    }
    return SystemError("rename", file_.name(), err);
  }
  pending_ = false;
  disarmSlot(removalSlot_);
  return true;
}

Result<File> ReplacementFile::keepIfAbsent() {
  if (!pending_) {
    return SystemError("rename", file_.name(), ERROR_INVALID_HANDLE);
  }
  const std::string target = file_.name();
  // Renamed by the open handle, which keeps the file, its lock and its position; the rename
  // replaces nothing.
  if (!renameByHandle(handleOf(file_.fd_), target)) {
    const DWORD err = GetLastError();
    discard();
    if (err == ERROR_ALREADY_EXISTS || err == ERROR_FILE_EXISTS) {
      return SystemError("open", target, ERROR_FILE_EXISTS);
    }
    return SystemError("rename", target, err);
  }
  pending_ = false;
  disarmSlot(removalSlot_);
  File kept = std::move(file_);
  kept.removalSlot_ = arm(target, kept.fd_);
  return kept;
}

void ReplacementFile::discard() {
  // Closed first: the name then goes at once.
  if (file_.isOpen()) {
    (void)file_.close();
  }
  if (pending_) {
    DeleteFileW(ToWide(temp_).c_str());
    pending_ = false;
  }
  disarmSlot(removalSlot_);
}

// ---------------------------------------------------------------------------------------------

Result<OutputFile> OutputFile::open(const std::string& name, unsigned mode) {
  const std::wstring wide = ToWide(name);
  const Look look = lookAt(wide, true);
  if (look.kind == FileKind::Folder) {
    return folderError("open", name);
  }
  if (look.kind == FileKind::Other) {
    // A device or pipe (NUL, CON, a named pipe): written as it is, neither created nor
    // truncated. A pipe with no one at the other end fails at once.
    HANDLE h =
        CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      return lastError("open", name);
    }
    if (lookAtHandle(h).kind == FileKind::Other) {
      auto fd = runtimeNumber(h, "open", name);
      if (!fd.ok()) {
        return fd.error();
      }
      return OutputFile(File(*fd, name));
    }
    // The name was changed in between: write it as a new file after all.
    CloseHandle(h);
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
