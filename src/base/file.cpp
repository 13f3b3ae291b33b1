#include "base/file.h"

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

Error WriteFileReplacing(const std::string& name, const std::string& data, unsigned mode) {
  auto file = ReplacementFile::create(name, mode);
  if (!file.ok()) {
    return file.error();
  }
  if (Error e = file->write(data.data(), data.size())) {
    return e;
  }
  return file->commit();
}

Error WriteFileIfAbsent(const std::string& name, const std::string& data, unsigned mode) {
  auto file = ReplacementFile::create(name, mode);
  if (!file.ok()) {
    return file.error();
  }
  if (Error e = file->write(data.data(), data.size())) {
    return e;
  }
  auto placed = file->commitIfAbsent();
  return placed.ok() ? Error() : placed.error();
}

Result<std::string> ReadFile(const std::string& name, uint64_t limit) {
  auto f = File::openRead(name);
  if (!f.ok()) {
    return f.error();
  }
  auto data = f->readAll(limit);
  if (!data.ok()) {
    return data.error();
  }
  if (Error e = f->close()) {
    return e;
  }
  return data;
}

Error OutputFile::write(const char* data, size_t n) {
  return replacement_ ? replacement_->write(data, n) : inPlace_.write(data, n);
}

Error OutputFile::commit() { return replacement_ ? replacement_->commit() : inPlace_.close(); }

} // namespace pagrino::platform
