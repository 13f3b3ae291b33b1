// Windows side of the shared-library seam: from the system folder only, so that a DLL of the
// same name in the current folder (where the user asks for the PDF) or on the PATH is never
// loaded.
#include "base/sharedLibrary.h"
#include "base/systemError.h"
#include "base/wideText.h"

#include <windows.h>

namespace pagrino::platform {

Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  HMODULE module = LoadLibraryExW(ToWide(name).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return SystemError("load", name, GetLastError());
  }
  return SharedLibrary(reinterpret_cast<void*>(module));
}

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace pagrino::platform
