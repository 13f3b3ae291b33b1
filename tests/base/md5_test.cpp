/*
 * Compares MD5 digests, written as lower-case hex, with known values. The inputs run from the
 * empty string to 80 digits, which is more than one 64-byte block of the algorithm.
 */
#include "base/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace pagrino::platform {
namespace {

std::string hex(const Md5Digest& d) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : d) {
    // The high half of the byte comes first: 0xd4 gives 'd' (13), then '4'.
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// The test suite of RFC 1321, and bytes that text handling would spoil.
TEST(Md5, KnownDigests) {
  // The last input states its length, 5, because it starts with a NUL and would otherwise be
  // empty.
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string("\0\n\r\n\x1a", 5), "97521440816a1dd6143b18af5f98c5f6"},
  };
  for (const auto& [data, digest] : cases) {
    EXPECT_EQ(hex(Md5(data)), digest) << data;
  }
}

} // namespace
} // namespace pagrino::platform
