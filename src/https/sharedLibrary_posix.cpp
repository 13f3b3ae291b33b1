/*
 * Wraps dlopen and dlsym: open yields the handle that symbol then searches.
 */
#include "https/sharedLibrary.h"

#include <dlfcn.h>

namespace wendmark::http {

pagrino::Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // RTLD_NOW makes unresolved references fail here, not at a later call.
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading dlerror clears it, so the text is fetched once and kept.
    const char* why = dlerror();
    return pagrino::Error::msg(why != nullptr ? why : name + ": cannot load library");
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

const char* CurlLibraryName() { return "libcurl.so.4"; }

} // namespace wendmark::http
