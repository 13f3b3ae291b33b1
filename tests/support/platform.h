#pragma once

#include <string>
#include <utility>
#include <vector>

// What the tests need to know of the platform they run on: the system's own words for the
// failures they provoke, the kinds of file it can make, where the programs look for the user's
// settings, and whether the build machine's tools can be run (platform_posix.cpp,
// platform_windows.cpp).
namespace wendmark::test {

enum class Failure {
  Missing,       // no file of that name
  MissingFolder, // a folder on the way is missing
  IsFolder,      // a folder where a file is opened
  NotFolder,     // a file where a folder is wanted
  Denied,        // file modes forbid it
  Exists,        // something has the name already
};

// The reason text the file seam gives for the failure ("No such file or directory", ...).
std::string Reason(Failure failure);

// Whether file modes (0644, the owner's execute bit) are kept by the file system.
bool HasFileModes();

// Symbolic links: whether this system (and account) can make them, and making one. Under wine
// the Windows call does not make one.
bool HasLinks();
void MakeLink(const std::string& target, const std::string& link);

// FIFOs and the devices under /dev: kinds of file that POSIX systems have and Windows does not.
bool HasPosixFiles();
void MakeFifo(const std::string& path);
// The device that takes any bytes and gives none: /dev/null, NUL.
std::string NullDevice();

// Environment entries that make `dir` the user's configuration folder for a program started
// with them, and for this process once set with SetEnv.
std::vector<std::pair<std::string, std::string>> ConfigDirEnv(const std::string& dir);
void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

// Whether the tests can run the build machine's own tools (qpdf, pdftotext) and wait for them.
// Under wine a Linux program starts detached, without an exit status; the PDFs that the Windows
// programs write are checked by the scripted tests instead.
bool CanRunBuildTools();

} // namespace wendmark::test
