// Linux side of the HarfBuzz seam: the libraries are loaded at run time.
#include "harfBuzz.h"

#include "base/sharedLibrary.h"

namespace pagrino::truetype {
namespace {

// The names under which Debian ships the libraries.
constexpr const char* kShapingLibrary = "libharfbuzz.so.0";
constexpr const char* kSubsetLibrary = "libharfbuzz-subset.so.0";

// Succeeds only with a full table: both libraries must open and every listed function must bind,
// so callers need not test single pointers for null.
Result<HarfBuzzApi> loadHarfBuzz() {
  Result<platform::SharedLibrary> shaping = platform::SharedLibrary::open(kShapingLibrary);
  if (!shaping.ok()) {
    return shaping.error();
  }
  Result<platform::SharedLibrary> subset = platform::SharedLibrary::open(kSubsetLibrary);
  if (!subset.ok()) {
    return subset.error();
  }
  HarfBuzzApi api;
  Error missing;
  // The bind comes first in the condition, so it is tried for each function even after a failure,
  // while the error keeps naming the first one not found.
  auto need = [&missing](const platform::SharedLibrary& lib, const char* file, const char* name,
                         auto& fn) {
    if (!lib.bind(name, fn) && !missing) {
      missing = Error::format("%s: function %s not found", file, name);
    }
  };
// X(shape, hb_shape) becomes need(*shaping, kShapingLibrary, "hb_shape", api.shape); the semicolon
// belongs here because the list puts no separators between its entries.
#define WENDMARK_HARFBUZZ_BIND_SHAPING(member, function)                                           \
  need(*shaping, kShapingLibrary, #function, api.member);
#define WENDMARK_HARFBUZZ_BIND_SUBSET(member, function)                                            \
  need(*subset, kSubsetLibrary, #function, api.member);
  WENDMARK_HARFBUZZ_SHAPING_FUNCTIONS(WENDMARK_HARFBUZZ_BIND_SHAPING)
  WENDMARK_HARFBUZZ_SUBSET_FUNCTIONS(WENDMARK_HARFBUZZ_BIND_SUBSET)
#undef WENDMARK_HARFBUZZ_BIND_SHAPING
#undef WENDMARK_HARFBUZZ_BIND_SUBSET
  if (missing) {
    return missing;
  }
  return api;
}

} // namespace

const Result<HarfBuzzApi>& HarfBuzz() {
  // Initialised on the first call, also when threads race; a failure is kept too, so later calls
  // return the same error without trying again.
  static const Result<HarfBuzzApi> api = loadHarfBuzz();
  return api;
}

} // namespace pagrino::truetype
