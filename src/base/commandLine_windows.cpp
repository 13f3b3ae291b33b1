// Windows side of the command-line seam.
#include "base/commandLine.h"
#include "base/wideText.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

#include <windows.h>
// After windows.h:
#include <shellapi.h>

namespace pagrino::platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide == nullptr) {
    // Not expected; the ANSI arguments are better than none.
    for (int i = 0; i < argc; ++i) {
      args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return args;
  }
  for (int i = 0; i < n; ++i) {
    args.push_back(FromWide(wide[i]));
  }
  LocalFree(wide);
  return args;
}

void SetBinaryStdStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

} // namespace pagrino::platform
