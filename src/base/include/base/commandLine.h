#pragma once

#include <string>
#include <vector>

// The process's own entry points into the platform: its command line and its standard streams.
namespace pagrino::platform {

// The program's name and arguments as UTF-8, as the user typed them. On Windows they are read
// from the UTF-16 command line, since main's argv holds them in the ANSI code page, where
// characters outside it are lost.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

// Makes standard output and error take bytes as they are, without turning a line feed into a
// carriage return and line feed.
void SetBinaryStdStreams();

} // namespace pagrino::platform
