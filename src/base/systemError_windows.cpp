// Windows side of the error-text seam: the system's message tables, in the user's language.
#include "base/systemError.h"
#include "base/wideText.h"

#include <windows.h>

namespace pagrino::platform {
namespace {

// WinHTTP keeps the texts of its codes (12000 to 12999) in its own module.
constexpr unsigned long kWinHttpFirst = 12000;
constexpr unsigned long kWinHttpLast = 12999;

// WinHTTP's texts for the codes a look-up meets, for a winhttp.dll that carries no message
// table (wine's has none).
struct KnownText {
  unsigned long code;
  const char* text;
};
constexpr KnownText kWinHttpTexts[] = {
    {12002, "The operation timed out"},
    {12004, "An internal error occurred in the Microsoft Windows HTTP Services"},
    {12005, "The URL is invalid"},
    {12006, "The URL does not use a recognized protocol"},
    {12007, "The server name or address could not be resolved"},
    {12017, "The operation has been canceled"},
    {12029, "A connection with the server could not be established"},
    {12030, "The connection with the server was terminated abnormally"},
    {12037, "The date in the certificate is invalid or has expired"},
    {12038, "The host name in the certificate is invalid or does not match"},
    {12045, "The certificate authority is invalid or incorrect"},
    {12152, "The server returned an invalid or unrecognized response"},
    {12157, "An error occurred in the secure channel support"},
    {12175, "A security error occurred"},
};

std::string fromTable(DWORD flags, HMODULE module, unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n =
      FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS, module,
                     static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out;
  if (n > 0 && text != nullptr) {
    out = FromWide(std::wstring_view(text, n));
  }
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

} // namespace

std::string SystemErrorText(unsigned long code) {
  std::string text;
  if (code >= kWinHttpFirst && code <= kWinHttpLast) {
    if (HMODULE winhttp = GetModuleHandleW(L"winhttp.dll"); winhttp != nullptr) {
      text = fromTable(FORMAT_MESSAGE_FROM_HMODULE, winhttp, code);
    }
    for (const KnownText& known : kWinHttpTexts) {
      if (text.empty() && known.code == code) {
        text = known.text;
      }
    }
  } else {
    text = fromTable(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
  }
  if (text.empty()) {
    text = "Windows error " + std::to_string(code);
  }
  return text;
}

} // namespace pagrino::platform
