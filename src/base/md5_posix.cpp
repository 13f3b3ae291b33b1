// POSIX side of the MD5 seam, on libcrypto.
#include "base/md5.h"

// The one-shot MD5 of libcrypto: the EVP interface would first set up OpenSSL's provider and
// name tables, which costs more than the rest of a one-page run.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/md5.h>

namespace pagrino::platform {

Md5Digest Md5(std::string_view data) {
  Md5Digest digest{};
  MD5(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return digest;
}

} // namespace pagrino::platform
