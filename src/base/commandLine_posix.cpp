// POSIX side of the command-line seam: argv is already bytes, and streams have no text mode.
#include "base/commandLine.h"

namespace pagrino::platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  return args;
}

void SetBinaryStdStreams() {}

} // namespace pagrino::platform
