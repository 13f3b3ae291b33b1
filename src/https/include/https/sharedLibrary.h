#pragma once

#include "base/error.h"

#include <string>

// Loading a shared library at run time (dlopen, or LoadLibrary on Windows).
namespace wendmark::http {

class SharedLibrary {
public:
  // The library stays loaded for the rest of the process: libraries that register exit
  // handlers (TLS libraries do) must not be unmapped before those handlers run.
  static pagrino::Result<SharedLibrary> open(const std::string& name);

  // The named function, or nullptr when the library lacks it.
  void* symbol(const char* name) const;

private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// The file name of the HTTP library that the client loads.
const char* CurlLibraryName();

} // namespace wendmark::http
