// Windows side of the command-line seam.
#include "base/commandLine.h"
#include "base/wideText.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

// The C runtime's own reading of the UTF-16 command line: the arguments that wmain would get,
// split by the same rules as main's. (It saves loading shell32.dll for CommandLineToArgvW,
// which costs a run a noticeable share of its start.)
extern "C" int __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** env, int expandWildcards,
                              int* startupInfo);

namespace pagrino::platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  int n = 0;
  wchar_t** wide = nullptr;
  wchar_t** env = nullptr;
  int newMode = 0;
  if (__wgetmainargs(&n, &wide, &env, 0, &newMode) != 0 || wide == nullptr) {
    // Not expected; the ANSI arguments are better than none.
    for (int i = 0; i < argc; ++i) {
      args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    return args;
  }
  for (int i = 0; i < n; ++i) {
    args.push_back(FromWide(wide[i] != nullptr ? wide[i] : L""));
  }
  return args;
}

void SetBinaryStdStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

void FailWritesToClosedPipes() {}

} // namespace pagrino::platform
