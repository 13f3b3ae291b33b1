#pragma once

#include "base/error.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The file seam: everything the programs do with files goes through here, and each platform
// has a source of its own behind it (file_posix.cpp). Failure texts have the form
// "<op> <name>: <system reason>", e.g. "open temp__.json: Permission denied".
namespace pagrino::platform {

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

// An open file; closed on destruction when close() was not called.
class File final : public Reader, public Writer {
public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override;

  static Result<File> openRead(const std::string& name);
  // Read-write, created when missing, truncated when present; mode before the umask.
  static Result<File> create(const std::string& name, unsigned mode);
  // Write-only, created when missing, truncated when present; mode before the umask.
  static Result<File> createWriteOnly(const std::string& name, unsigned mode);

  Result<size_t> read(char* buf, size_t n) override;
  Error write(const char* data, size_t n) override;
  Result<int64_t> size() const;
  Error close();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& name() const { return name_; }

private:
  File(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  // Closes the file, if open, without a word (the platform's side).
  void release() noexcept;
  int fd_ = -1;
  std::string name_;
};

Result<std::string> ReadFile(const std::string& name);
Error WriteFile(const std::string& name, const std::string& data, unsigned mode);
Error RemoveFile(const std::string& name);
Error RenameFile(const std::string& from, const std::string& to);
} // namespace pagrino::platform
