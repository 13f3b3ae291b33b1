#include "base/file.h"

#include "base/memory.h"

#include <utility>

namespace pagrino::platform {

std::string TooLargeReason(uint64_t limit) {
  return "file too large (over " + std::to_string(limit) + " bytes)";
}

Result<std::string> ReadAll(Reader& rd) {
  std::string out;
  char buf[65536];
  for (;;) {
    auto n = rd.read(buf, sizeof buf);
    if (!n.ok()) {
      return n.error();
    }
    if (*n == 0) {
      return out;
    }
    out.append(buf, *n);
  }
}

Result<size_t> ReadFully(Reader& rd, char* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    Result<size_t> more = rd.read(buf + got, n - got);
    if (!more.ok()) {
      return more;
    }
    if (*more == 0) {
      break;
    }
    got += *more;
  }
  return got;
}

Result<size_t> LimitedReader::read(char* buf, size_t n) {
  auto got = in_.read(buf, n);
  if (!got.ok()) {
    return got;
  }
  seen_ += *got;
  if (seen_ > limit_) {
    return Error::msg("read " + name_ + ": " + TooLargeReason(limit_));
  }
  return got;
}

File::File(File&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)), removalSlot_(other.removalSlot_) {
  other.fd_ = -1;
  other.removalSlot_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    removalSlot_ = other.removalSlot_;
    other.fd_ = -1;
    other.removalSlot_ = -1;
  }
  return *this;
}

File::~File() { release(); }

Result<std::string> File::readAll(uint64_t limit) {
  // A file that says it is too large fails before it is read.
  Result<int64_t> size = this->size();
  if (size.ok() && static_cast<uint64_t>(*size) > limit) {
    return Error::msg("read " + name_ + ": " + TooLargeReason(limit));
  }
  // The size it says is read straight into the result: a buffer grown chunk by chunk would
  // copy a large file several times over, into memory the process touches for the first time.
  std::string out;
  if (size.ok() && *size > 0) {
    out.reserve(static_cast<size_t>(*size));
    PrepareToWrite(out.data(), out.capacity());
    out.resize(static_cast<size_t>(*size));
    Result<size_t> got = ReadFully(*this, out.data(), out.size());
    if (!got.ok()) {
      return got.error();
    }
    if (*got < out.size()) { // shorter than it said
      out.resize(*got);
      return out;
    }
  }
  // What comes after (a file that grew meanwhile, or one that tells no size).
  LimitedReader limited(*this, limit, name_, out.size());
  Result<std::string> rest = ReadAll(limited);
  if (!rest.ok()) {
    return rest.error();
  }
  if (out.empty()) {
    return rest;
  }
  out += *rest;
  return out;
}

namespace {

// A replacement file that holds the data, not yet committed.
Result<ReplacementFile> writtenReplacement(const std::string& name, const std::string& data,
                                           unsigned mode) {
  auto file = ReplacementFile::create(name, mode);
  if (file.ok()) {
    if (Error e = file->write(data.data(), data.size())) {
      return e;
    }
  }
  return file;
}

} // namespace

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : file_(std::move(other.file_)), temp_(std::move(other.temp_)),
      removalSlot_(other.removalSlot_), pending_(other.pending_), synced_(other.synced_) {
  other.removalSlot_ = -1;
  other.pending_ = false;
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    temp_ = std::move(other.temp_);
    removalSlot_ = other.removalSlot_;
    pending_ = other.pending_;
    synced_ = other.synced_;
    other.removalSlot_ = -1;
    other.pending_ = false;
  }
  return *this;
}

ReplacementFile::~ReplacementFile() { discard(); }

Error ReplacementFile::write(const char* data, size_t n) { return file_.write(data, n); }

Result<File> File::createLocked(const std::string& name, std::string_view data, unsigned mode) {
  auto file = ReplacementFile::create(name, mode);
  if (!file.ok()) {
    return file.error();
  }
  if (Error e = file->write(data.data(), data.size())) {
    return e;
  }
  // On a file system that keeps no locks the file is made all the same: no one can lock it
  // there either, so no one takes it for a file left behind.
  Result<bool> locked = file->file().tryLock();
  if (locked.ok() && !*locked) {
    // Another holder of a file just made under a random name: no lock to rely on.
    return Error::msg("lock " + name + ": held by another process");
  }
  return file->keepIfAbsent();
}

Error WriteFileReplacing(const std::string& name, const std::string& data, unsigned mode) {
  auto file = writtenReplacement(name, data, mode);
  return file.ok() ? file->commit() : file.error();
}

Error WriteFileIfAbsent(const std::string& name, const std::string& data, unsigned mode) {
  auto file = writtenReplacement(name, data, mode);
  if (!file.ok()) {
    return file.error();
  }
  auto placed = file->commitIfAbsent();
  return placed.ok() ? Error() : placed.error();
}

namespace {

// Opens a regular file, takes its whole content with take(file) and closes it.
template <class Take>
auto wholeFile(const std::string& name, Take take) -> decltype(take(std::declval<File&>())) {
  auto f = File::openRead(name);
  if (!f.ok()) {
    return f.error();
  }
  auto data = take(*f);
  if (!data.ok()) {
    return data.error();
  }
  if (Error e = f->close()) {
    return e;
  }
  return data;
}

} // namespace

Result<std::string> ReadFile(const std::string& name, uint64_t limit) {
  return wholeFile(name, [limit](File& f) { return f.readAll(limit); });
}

Result<SharedBytes> MapFile(const std::string& name, uint64_t limit) {
  return wholeFile(name, [limit](File& f) { return f.mapAll(limit); });
}

Error OutputFile::write(const char* data, size_t n) {
  return replacement_ ? replacement_->write(data, n) : inPlace_.write(data, n);
}

Error OutputFile::commit() { return replacement_ ? replacement_->commit() : inPlace_.close(); }

} // namespace pagrino::platform
