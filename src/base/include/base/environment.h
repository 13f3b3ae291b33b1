#pragma once

#include <optional>
#include <string>

// The environment seam (environment_posix.cpp, environment_windows.cpp): logic reads environment
// variables only through here, because Windows keeps them as UTF-16 and the programs work in UTF-8.
namespace pagrino::platform {

// The value of the environment variable, as UTF-8; nothing when it is not set. An empty value
// is a value.
std::optional<std::string> EnvironmentVariable(const std::string& name);

} // namespace pagrino::platform
