// Windows side of the MD5 seam, on the system's BCrypt.
#include "base/md5.h"

#include <windows.h>
// After windows.h:
#include <bcrypt.h>

namespace pagrino::platform {
namespace {

// The provider is opened once and kept for the process.
BCRYPT_ALG_HANDLE md5Provider() {
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE h = nullptr;
    if (BCryptOpenAlgorithmProvider(&h, BCRYPT_MD5_ALGORITHM, nullptr, 0) < 0) {
      h = nullptr;
    }
    return h;
  }();
  return provider;
}

} // namespace

Md5Digest Md5(std::string_view data) {
  Md5Digest digest{};
  BCRYPT_HASH_HANDLE hash = nullptr;
  BCRYPT_ALG_HANDLE provider = md5Provider();
  // Without the system's MD5 the digest stays zero: the file identifier is then the same for
  // every file, which readers accept.
  if (provider == nullptr || BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0) < 0) {
    return digest;
  }
  // BCryptHashData takes at most 4 GiB a call.
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  size_t left = data.size();
  bool ok = true;
  while (ok && left > 0) {
    const ULONG n = static_cast<ULONG>(left < 0x80000000u ? left : 0x80000000u);
    ok = BCryptHashData(hash, const_cast<PUCHAR>(p), n, 0) >= 0;
    p += n;
    left -= n;
  }
  if (!ok || BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) < 0) {
    digest.fill(0);
  }
  BCryptDestroyHash(hash);
  return digest;
}

} // namespace pagrino::platform
