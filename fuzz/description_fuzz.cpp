// Page descriptions come from files users edit by hand: every byte sequence must end in a
// description or one message, never a crash, a hang or a runaway allocation.
#include "composer/reader/fromJSON.h"
#include "composer/resolve/resolvedPage.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const ComposeContext ctx;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<CheckedDescription> d = ParseFromJSON(ctx, bytes);
  if (!d.ok()) {
    if (d.error().message().empty()) {
      __builtin_trap(); // a failure always carries its message
    }
    return 0;
  }
  // Resolving applies the inheritance; only the pages the description lists, so that a page
  // number near the limit costs no time.
  PageResolver resolver(*d, ctx.now, ctx.fonts);
  for (const CheckedPage& p : d->pages) {
    Result<ResolvedPage> r = resolver.page(p.number);
    if ((!r.ok() && r.error().message().empty()) ||
        (r.ok() && r->failure && r->failure.message().empty())) {
      __builtin_trap();
    }
  }
  return 0;
}
