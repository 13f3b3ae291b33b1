#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a bare name given by the user stands for when a file is opened by it in the current
// folder. On POSIX only the separator and control characters take it elsewhere; Windows also
// reads drives and streams out of a colon, keeps a device behind a few names whatever follows
// them, and drops a final dot or blank (fileName_posix.cpp, fileName_windows.cpp say which
// rules hold).
namespace pagrino::platform {

enum class NameRules { Posix, Windows };

// The rules of the system the program runs on.
NameRules HostNameRules();

// Why `name`, opened in the current folder with any extension after it, would be something
// other than a plain file there, or nothing when it is one. The reason fits after "the name":
// "holds the path separator "/"", "names the device NUL on Windows". Both separators and every
// control character (C0, DEL, C1) count under both rules; an empty name is a plain one.
std::optional<std::string> PlainFileNameProblem(std::string_view name,
                                                NameRules rules = HostNameRules());

} // namespace pagrino::platform
