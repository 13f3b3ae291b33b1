#include "https/sharedLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace wendmark::http {

#if defined(_WIN32)

pagrino::Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  HMODULE module = LoadLibraryA(name.c_str());
  if (module == nullptr) {
    return pagrino::Error::format("%s: cannot load library (error %lu)", name.c_str(),
                                  static_cast<unsigned long>(GetLastError()));
  }
  return SharedLibrary(reinterpret_cast<void*>(module));
}

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

// The name under which the Windows builds of the library ship.
const char* CurlLibraryName() { return "libcurl-x64.dll"; }

#else

pagrino::Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return pagrino::Error::msg(why != nullptr ? why : name + ": cannot load library");
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

const char* CurlLibraryName() { return "libcurl.so.4"; }

#endif

} // namespace wendmark::http
