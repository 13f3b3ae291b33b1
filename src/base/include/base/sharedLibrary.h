#pragma once

#include "base/error.h"

#include <string>

// The shared-library seam: loading a library at run time, for the libraries that only some runs
// need and that every run would otherwise pay to map. Only Windows has it
// (sharedLibrary_windows.cpp), for WinHTTP: the Linux programs are static and cannot load one.
// It loads from the system folder only, never from the current folder or the PATH.
namespace pagrino::platform {

class SharedLibrary {
public:
  // The library stays loaded for the rest of the process: libraries that register exit
  // handlers (TLS libraries do) must not be unmapped before those handlers run.
  static Result<SharedLibrary> open(const std::string& name);

  // The named function, or nullptr when the library lacks it.
  void* symbol(const char* name) const;

  // Points fn at the named function; false (and fn null) when the library lacks it.
  template <class F> bool bind(const char* name, F& fn) const {
    void* p = symbol(name);
    fn = reinterpret_cast<F>(p);
    return p != nullptr;
  }

private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

} // namespace pagrino::platform
