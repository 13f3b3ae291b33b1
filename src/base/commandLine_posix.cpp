// POSIX side of the command-line seam: argv is already bytes, and streams have no text mode.
#include "base/commandLine.h"

#include <csignal>

namespace pagrino::platform {

std::vector<std::string> CommandLineArgs(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  }
  return args;
}

void SetBinaryStdStreams() {}

void FailWritesToClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

} // namespace pagrino::platform
