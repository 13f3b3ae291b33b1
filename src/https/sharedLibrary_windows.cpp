#include "base/systemError.h"
#include "base/wideText.h"
#include "https/sharedLibrary.h"

#include <windows.h>

namespace wendmark::http {

// From the system folder only: a DLL of the same name in the current folder, where the user
// asks for the PDF, is never loaded.
pagrino::Result<SharedLibrary> SharedLibrary::open(const std::string& name) {
  HMODULE module = LoadLibraryExW(pagrino::platform::ToWide(name).c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    return pagrino::platform::SystemError("load", name, GetLastError());
  }
  return SharedLibrary(reinterpret_cast<void*>(module));
}

void* SharedLibrary::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

} // namespace wendmark::http
