#pragma once

#include "base/error.h"

#include <optional>
#include <string>
#include <vector>

// The folder seam: making and listing folders, and the places the platform names for a user's
// settings and for temporary files (folders_posix.cpp, folders_windows.cpp). On Windows either
// separator may stand in a path; paths this side makes use the backslash.
namespace pagrino::platform {

// Makes the folder and every missing parent.
Error MakeDirAll(const std::string& path, unsigned mode);
// Names of the entries of a folder, without "." and "..", sorted.
Result<std::vector<std::string>> ListDir(const std::string& path);
std::string JoinPath(const std::string& a, const std::string& b);
// The folder part of a file's path, without its last separator; empty for a bare name (the
// current folder).
std::string FolderOf(const std::string& file);
// A path as seen from folder: itself when it is absolute (on Windows also one with a drive
// or starting at a separator) or folder is empty, else joined to folder.
std::string PathFrom(const std::string& folder, const std::string& path);

// The per-user configuration folder ($XDG_CONFIG_HOME when it is an absolute path, else
// $HOME/.config on Linux; the roaming AppData folder on Windows), or nothing when the platform
// reports none.
std::optional<std::string> UserConfigDir();
// The temporary folder ($TMPDIR, else /tmp; on Windows the system's, %TMP% or %TEMP%).
std::string TempDir();

// A folder of this user's own in the temporary folder: "<name>-<user id>" there (on Windows the
// user's security identifier). It is made when missing with access for the user alone (0700; on
// Windows an access list naming the user alone), and used only when it is a folder, not a link,
// that belongs to the user and (on POSIX) that no one else may enter; otherwise the failure is
// "mkdir <path>: not a private folder of this user", so that a folder another user planted
// there is never used. The result is its path.
Result<std::string> PrivateTempDir(const std::string& name);

} // namespace pagrino::platform
