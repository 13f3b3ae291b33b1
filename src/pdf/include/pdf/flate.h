#pragma once

#include "base/error.h"

#include <string>
#include <string_view>

namespace pagrino::pdf {

// zlib stream (RFC 1950) at level 6, no preset dictionary. One deflate state per thread is
// reused (deflateReset): setting up a fresh one costs far more than a small page.
Result<std::string> Deflate(std::string_view data);
// The inverse, for tests and checks.
Result<std::string> Inflate(std::string_view data);

} // namespace pagrino::pdf
