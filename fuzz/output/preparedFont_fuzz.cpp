// Any bytes in a prepared-font file give a font or a reason, never a crash or a huge
// allocation; a font that is accepted is written back to the same bytes.
#include "output/settings/preparedFont.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto font = pagrino::DecodePreparedFont(bytes);
  if (font.ok()) {
    if (pagrino::EncodePreparedFont(*font) != bytes) {
      std::abort();
    }
  } else if (font.error().message().empty()) {
    std::abort();
  }
  return 0;
}
