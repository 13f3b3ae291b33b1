// Windows side of the HarfBuzz seam: the static libraries, bound directly.
#include "harfBuzz.h"

namespace pagrino::truetype {

const Result<HarfBuzzApi>& HarfBuzz() {
  static const Result<HarfBuzzApi> api = [] {
    HarfBuzzApi bound;
#define WENDMARK_HARFBUZZ_BIND(member, function) bound.member = &function;
    WENDMARK_HARFBUZZ_SHAPING_FUNCTIONS(WENDMARK_HARFBUZZ_BIND)
    WENDMARK_HARFBUZZ_SUBSET_FUNCTIONS(WENDMARK_HARFBUZZ_BIND)
#undef WENDMARK_HARFBUZZ_BIND
    return Result<HarfBuzzApi>(bound);
  }();
  return api;
}

} // namespace pagrino::truetype
