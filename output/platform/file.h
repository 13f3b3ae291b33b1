#pragma once

#include "output/error.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The file-system seam. Everything the composer and the driver do with files goes through
// here, so that a port to another platform replaces this one pair of files. Failure texts
// have the form "<op> <name>: <system reason>", e.g. "open temp__.json: Permission denied".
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
Result<std::string> readAll(Reader& rd);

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
  int fd_ = -1;
  std::string name_;
};

// True when the named file can be opened for reading (it is opened and closed again).
bool fileExists(const std::string& name);
Result<std::string> readFile(const std::string& name);
Error writeFile(const std::string& name, const std::string& data, unsigned mode);
Error removeFile(const std::string& name);
Error renameFile(const std::string& from, const std::string& to);
// Makes the folder and every missing parent.
Error makeDirAll(const std::string& path, unsigned mode);
// Names of the entries of a folder, without "." and "..", sorted.
Result<std::vector<std::string>> listDir(const std::string& path);
std::string joinPath(const std::string& a, const std::string& b);

// The per-user configuration folder ($XDG_CONFIG_HOME, else $HOME/.config on Linux; the
// roaming AppData folder on Windows), or nothing when the platform reports none.
std::optional<std::string> userConfigDir();
// The temporary folder ($TMPDIR, else /tmp).
std::string tempDir();

} // namespace pagrino::platform
