#pragma once

#include "base/error.h"

#include <optional>
#include <string>
#include <vector>

// The folder seam: making and listing folders, and the places the platform names for a user's
// settings and for temporary files (folders_posix.cpp).
namespace pagrino::platform {

// Makes the folder and every missing parent.
Error MakeDirAll(const std::string& path, unsigned mode);
// Names of the entries of a folder, without "." and "..", sorted.
Result<std::vector<std::string>> ListDir(const std::string& path);
std::string JoinPath(const std::string& a, const std::string& b);

// The per-user configuration folder ($XDG_CONFIG_HOME, else $HOME/.config on Linux; the
// roaming AppData folder on Windows), or nothing when the platform reports none.
std::optional<std::string> UserConfigDir();
// The temporary folder ($TMPDIR, else /tmp).
std::string TempDir();

} // namespace pagrino::platform
