// POSIX side of the shared-library seam, on dlopen.
#include "base/sharedLibrary.h"

#include <dlfcn.h>

namespace pagrino::platform {

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error::msg(why != nullptr ? why : name + ": cannot load library");
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

} // namespace pagrino::platform
