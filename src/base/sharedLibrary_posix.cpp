// POSIX side of the shared-library seam, on dlopen.
#include "base/sharedLibrary.h"

#include <dlfcn.h>

namespace pagrino::platform {

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  // Each function is bound when first called, as the loader does for a program's own
  // libraries: libcurl brings some thirty libraries with it, and binding all their functions
  // at once cost a look-up about 5 ms, a sixth of it.
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return Error::msg(why != nullptr ? why : name + ": cannot load library");
  }
  return SharedLibrary(handle);
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

} // namespace pagrino::platform
