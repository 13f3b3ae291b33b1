#pragma once

#include <string>
#include <utility>
#include <vector>

namespace wendmark::test {

struct ProgramRun {
  int status = -1; // exit status, or -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs a program in a folder with no standard input (/dev/null, NUL) and both output streams
// captured. argv[0] is given as is; env entries are set on top of the current environment.
ProgramRun runProgram(const std::string& path, const std::vector<std::string>& argv,
                      const std::string& workDir,
                      const std::vector<std::pair<std::string, std::string>>& env);

} // namespace wendmark::test
