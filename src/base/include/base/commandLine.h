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

// Makes a write to a closed standard stream (a pipe whose reader has gone) fail as any write
// does, rather than end the process on the spot: the run then still removes its files and ends
// with its own status. (POSIX systems end a process that writes to such a pipe by a signal;
// Windows fails the write anyway.)
void FailWritesToClosedPipes();

} // namespace pagrino::platform
