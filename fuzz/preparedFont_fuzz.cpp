// Any bytes in a prepared-font file give a font or a reason, never a crash or a huge
// allocation; a font that is accepted is written back to the same bytes.
#include "fonts/preparedFont.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void check(std::string_view bytes) {
  auto font = pagrino::DecodePreparedFont(bytes);
  if (font.ok()) {
    if (pagrino::EncodePreparedFont(*font) != bytes) {
      std::abort();
    }
  } else if (font.error().message().empty()) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  // The checksum stops almost every mutation early; with a correct one the fuzzer reaches the
  // checks of the font's own content.
  if (size >= 48) {
    std::string fixed(bytes);
    const auto* p = reinterpret_cast<const Bytef*>(fixed.data());
    uLong crc = crc32_z(crc32(0L, Z_NULL, 0), p, 44);
    crc = crc32_z(crc, p + 48, size - 48);
    for (size_t i = 0; i < 4; ++i) {
      fixed[44 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    }
    check(fixed);
  }
  return 0;
}
