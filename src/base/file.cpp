#include "base/file.h"

namespace pagrino::platform {

File::File(File&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    release();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

File::~File() { release(); }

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

Result<std::string> ReadFile(const std::string& name) {
  auto f = File::openRead(name);
  if (!f.ok()) {
    return f.error();
  }
  // One buffer of the file's size: growing it while reading would copy a large file
  // several times over.
  std::string data;
  if (auto size = f->size(); size.ok() && *size > 0) {
    data.resize(static_cast<size_t>(*size));
    size_t got = 0;
    while (got < data.size()) {
      auto n = f->read(data.data() + got, data.size() - got);
      if (!n.ok()) {
        return n.error();
      }
      if (*n == 0) {
        break;
      }
      got += *n;
    }
    data.resize(got);
  }
  // Whatever is there beyond the size seen (a file that grows, or one without a size).
  auto rest = ReadAll(*f);
  if (!rest.ok()) {
    return rest.error();
  }
  data += *rest;
  if (Error e = f->close()) {
    return e;
  }
  return data;
}

Error WriteFile(const std::string& name, const std::string& data, unsigned mode) {
  auto f = File::createWriteOnly(name, mode);
  if (!f.ok()) {
    return f.error();
  }
  if (Error e = f->write(data.data(), data.size())) {
    return e;
  }
  return f->close();
}

} // namespace pagrino::platform
