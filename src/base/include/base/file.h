#pragma once

#include "base/error.h"
#include "base/sharedBytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file seam: everything the programs do with files goes through here, and each platform
// has a source of its own behind it (file_posix.cpp, file_windows.cpp). Failure texts have the form
// "<op> <name>: <reason>", e.g. "open temp__.json: Permission denied". The reason is the
// platform's own text, except for the seam's own refusals, whose reasons are the constants
// below on every platform.
//
// Files made by a run are never left half-made: a new file (File::createNew) and a temporary
// file (ReplacementFile) are removed again when the process is ended by an interrupt or a
// termination request (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C, Ctrl-Break and closing the
// console) while they are still incomplete.
namespace pagrino::platform {

// Something that is not a regular file where only one will do (a device, FIFO or socket).
inline constexpr const char* kNotRegularFile = "not a regular file";
// The name no longer leads to the file that this process made under it.
inline constexpr const char* kNotOwnFile = "not the file this run made";
// The reason for a file over a read limit: "file too large (over <limit> bytes)".
std::string TooLargeReason(uint64_t limit);

class Reader {
public:
  virtual ~Reader() = default;
  // Reads up to n bytes; 0 means end of data.
  virtual Result<size_t> read(char* buf, size_t n) = 0;
};

class Writer {
public:
  virtual ~Writer() = default;
  virtual Error write(const char* data, size_t n) = 0;
};

// Reads everything that is left in a reader.
Result<std::string> ReadAll(Reader& rd);

// Fills buf with n bytes, or with fewer when the data ends first; gives how many.
Result<size_t> ReadFully(Reader& rd, char* buf, size_t n);

// Passes reads on, and fails with "read <name>: file too large (over <limit> bytes)" as soon as
// more than limit bytes have come through.
class LimitedReader final : public Reader {
public:
  // seen: bytes already read from the same source, which count towards the limit.
  LimitedReader(Reader& in, uint64_t limit, std::string name, uint64_t seen = 0)
      : in_(in), limit_(limit), name_(std::move(name)), seen_(seen) {}
  Result<size_t> read(char* buf, size_t n) override;

private:
  Reader& in_;
  uint64_t limit_;
  std::string name_;
  uint64_t seen_;
};

// What stands at a name. A link at the name itself is not followed.
enum class FileKind {
  Missing, // nothing there, or a folder on the way is missing
  Regular,
  Folder,
  Link,  // a symbolic link (on Windows any reparse point), whatever it leads to or not
  Other, // a device, FIFO or socket, or a name that cannot be looked at
};
FileKind KindOf(const std::string& name);

// An open file; closed on destruction when close() was not called.
class File final : public Reader, public Writer {
public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override;

  // Opens an existing regular file for reading; links on the way are followed. Anything else
  // is refused before it is opened for reading, so a FIFO cannot hold the call up and a device
  // is never read: a folder with "open <name>: Is a directory", a device, FIFO or socket with
  // "open <name>: not a regular file"; a missing one with the platform's "open" failure.
  static Result<File> openRead(const std::string& name);

  // Creates a new regular file for reading and writing, with mode before the umask. It fails
  // with "open <name>: File exists" when anything at all has the name (a file, a link even
  // when it leads nowhere, a FIFO, a folder), and that is left untouched: a link is never
  // followed and nothing is truncated. Until the file is closed or its name removed, an
  // interrupt or termination request removes it (see above).
  static Result<File> createNew(const std::string& name, unsigned mode);

  // As createNew, but the file holds the data and this process's lock (tryLock) from the
  // moment it has the name: it is written beside the name, locked, and given the name only
  // when nothing has it, so that no one ever finds it at the name empty, part-written or
  // unlocked, even after the process was killed at any point. Fails with "open <name>: File
  // exists" as createNew does, leaving whatever has the name untouched; its position is at the
  // end of the data.
  static Result<File> createLocked(const std::string& name, std::string_view data, unsigned mode);

  Result<size_t> read(char* buf, size_t n) override;
  Error write(const char* data, size_t n) override;
  // Reads from the current position to the end. More than limit bytes fail with
  // "read <name>: file too large (over <limit> bytes)".
  Result<std::string> readAll(uint64_t limit);
  // The whole of a file just opened, only to be read. On POSIX systems the file is mapped into
  // memory: its pages come from the system's file cache as they are first read, with no copy
  // and no fresh memory, and a part never read costs nothing. The file must not be cut short
  // or written in place while the bytes live (files here are replaced by a rename, which
  // leaves a mapping as it was). On Windows, where a mapped file cannot be replaced while the
  // mapping lasts, it is read. More than limit bytes fail as readAll does.
  Result<SharedBytes> mapAll(uint64_t limit);
  // Takes an advisory lock on the open file without waiting: true when this file now holds it,
  // false when another open file holds it (in another process, or another File of this one).
  // The lock keeps no one from reading or writing; it tells that its holder is alive, since it
  // lasts until the file is closed and ends with the process however that ends, a kill included.
  Result<bool> tryLock();
  // Goes back to the start, so that what was written can be read again.
  Error rewind();
  Result<int64_t> size() const;
  // Whether the name leads to this very file: the name itself, or the file a link at the
  // name leads to, or a hard link to it. False when the name cannot be looked at.
  bool isNamedBy(const std::string& name) const;
  // Removes the name the file was made or opened under, but only while that name still is
  // this very file (not a link to it, not another file put there meanwhile); otherwise nothing
  // is removed and the failure is "remove <name>: not the file this run made". The file
  // itself stays open.
  Error removeName();
  Error close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

private:
  friend class ReplacementFile;
  friend class OutputFile;
  File(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  void disarm();
  // Disarms and closes the file, if open, without a word (the platform's side).
  void release() noexcept;

  int fd_ = -1;
  std::string name_;
  int removalSlot_ = -1; // the entry that removes the file on an interrupt, if any
};

// A file written beside its target, in the same folder under a temporary name (the target's
// name, ".part" and a random suffix), and given the target's name only when it is complete:
// the target shows either what it held before or the whole new content, never a part of it.
// Failure texts name the target, not the temporary file.
class ReplacementFile final : public Writer {
public:
  ReplacementFile(ReplacementFile&& other) noexcept;
  ReplacementFile& operator=(ReplacementFile&& other) noexcept;
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~ReplacementFile() override;

  // Makes the temporary file (read and write, mode before the umask). The target is not
  // looked at. A failure is "open <target>: <reason>", e.g. for a missing or read-only folder.
  static Result<ReplacementFile> create(const std::string& target, unsigned mode);

  Error write(const char* data, size_t n) override;
  // The temporary file itself, to read back what was written before committing.
  File& file() { return file_; }
  // Commits without first waiting for the data to reach the disk. The name still shows the old
  // content or the whole new one to every program; only a crash of the whole system soon after
  // can leave it empty. For outputs that are made often and cheaply made again.
  void commitUnsynced() { synced_ = false; }

  // Puts the data on the disk, closes the file and renames it onto the target. Whatever has the
  // target's name is replaced: a file, or a link, which is replaced itself and never written
  // through. A folder is not replaced ("rename <target>: <reason>"). After a failure the
  // temporary file is gone and the target is as it was.
  Error commit();
  // As commit, but something that has the target's name by then (a file, a link, anything)
  // wins: the temporary file is removed and the result is false. True when this file took
  // the name.
  Result<bool> commitIfAbsent();
  // As commitIfAbsent, but not first put on the disk, and the file stays open: it is handed
  // back under the target's name with its lock and position, and is removed on an interrupt as
  // a file of File::createNew is. When something has the name by then, the temporary file goes
  // and the failure is "open <target>: File exists", as File::createNew's.
  Result<File> keepIfAbsent();
  // Removes the temporary file now.
  void discard();

private:
  ReplacementFile(File file, std::string temp);
  Error finish();

  File file_; // named after the target, for the failure texts
  std::string temp_;
  int removalSlot_ = -1;
  bool pending_ = false; // the temporary file is there and not yet renamed or removed
  bool synced_ = true;
};

// Writes the data whole and renames it onto the name, replacing what was there
// (ReplacementFile::commit).
Error WriteFileReplacing(const std::string& name, const std::string& data, unsigned mode);
// Writes the data whole and gives it the name only when nothing has the name by then; when
// something does, that one is kept and this is no failure (ReplacementFile::commitIfAbsent).
Error WriteFileIfAbsent(const std::string& name, const std::string& data, unsigned mode);

// Reads a whole regular file (File::openRead) of at most limit bytes (File::readAll).
Result<std::string> ReadFile(const std::string& name, uint64_t limit);
// The same through File::mapAll: a large file that is only read, such as a font.
Result<SharedBytes> MapFile(const std::string& name, uint64_t limit);

// The output of a run, opened by what its name leads to:
//  - one of the process's own standard output and error streams named through a link (such as
//    /dev/stdout, whether it leads to a pipe, a terminal or a file), or a device, FIFO or
//    socket, also through links (such as /dev/null): written in place, and never created,
//    truncated, replaced or removed. A FIFO that no one reads fails at once with the
//    platform's "open" failure instead of waiting for a reader.
//  - a folder: "open <name>: Is a directory".
//  - anything else (nothing yet, a regular file, a link to one, a link that leads nowhere): a
//    ReplacementFile, so the name keeps what it held until commit() and a link at the name is
//    replaced, never written through. A missing or read-only folder fails with
//    "open <name>: <reason>".
class OutputFile final : public Writer {
public:
  static Result<OutputFile> open(const std::string& name, unsigned mode);

  Error write(const char* data, size_t n) override;
  // Finishes the output: the replacement is committed, an output in place is closed.
  Error commit();
  bool inPlace() const { return !replacement_.has_value(); }

private:
  explicit OutputFile(File inPlace) : inPlace_(std::move(inPlace)) {}
  explicit OutputFile(ReplacementFile replacement) : replacement_(std::move(replacement)) {}

  File inPlace_;
  std::optional<ReplacementFile> replacement_;
};

} // namespace pagrino::platform
