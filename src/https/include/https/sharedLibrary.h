#pragma once

#include "base/error.h"

#include <string>

// Loading a shared library at run time (dlopen; on Windows LoadLibraryEx from the system
// folder only, never from the current folder).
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

// Looks a library's functions up by name and keeps the first name that it lacks.
class FunctionBinder {
public:
  explicit FunctionBinder(const SharedLibrary& library) : library_(library) {}

  template <class F> void need(const char* name, F& fn) {
    fn = reinterpret_cast<F>(library_.symbol(name));
    if (fn == nullptr && missing_ == nullptr) {
      missing_ = name;
    }
  }
  // A function that is only there in newer versions: nullptr when it is missing.
  template <class F> void want(const char* name, F& fn) {
    fn = reinterpret_cast<F>(library_.symbol(name));
  }
  // The first needed function the library lacks, or nullptr.
  const char* missing() const { return missing_; }

private:
  const SharedLibrary& library_;
  const char* missing_ = nullptr;
};

// The file name of the HTTP library that the Linux client loads.
const char* CurlLibraryName();

} // namespace wendmark::http
