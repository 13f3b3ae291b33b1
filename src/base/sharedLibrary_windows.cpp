// Windows side of the shared-library seam, on LoadLibrary.
#include "base/sharedLibrary.h"

#include <windows.h>

namespace pagrino::platform {

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  HMODULE module = LoadLibraryA(name.c_str());
  if (module == nullptr) {
    return Error::format("%s: cannot load library (error %lu)", name.c_str(),
                         static_cast<unsigned long>(GetLastError()));
  }
  return SharedLibrary(reinterpret_cast<void*>(module));
}

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace pagrino::platform
