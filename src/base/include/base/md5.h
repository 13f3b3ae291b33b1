#pragma once

#include <array>
#include <string_view>

// The MD5 seam: the file identifier's digest comes from the platform's own library
// (md5_posix.cpp: libcrypto; md5_windows.cpp: BCrypt).
namespace pagrino::platform {

using Md5Digest = std::array<unsigned char, 16>;

Md5Digest Md5(std::string_view data);

} // namespace pagrino::platform
