// Page descriptions come from files users edit by hand: every byte sequence must end in a
// description or one message, never a crash, a hang or a runaway allocation.
#include "composer/model/description.h"
#include "composer/reader/fromJSON.h"
#include "pdf/document.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  pdf::Document doc = pdf::Document::skeleton();
  const ComposeContext ctx;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<std::unique_ptr<Description>> d = ParseFromJSON(doc, ctx, bytes);
  if (d.ok()) {
    (*d)->calcInheritedAttrs();
  } else if (d.error().message().empty()) {
    __builtin_trap(); // a failure always carries its message
  }
  return 0;
}
