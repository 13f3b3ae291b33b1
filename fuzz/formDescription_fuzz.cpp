// Form descriptions, from the bytes to the document: whatever fields, groups, labels, named
// fields and values a description gives, it ends in one message, or in pages whose form every
// field made (widgets, appearances, the catalog's form) validates and writes; never a crash, a
// hang or a runaway allocation.
#include "base/clock.h"
#include "composer/reader/fromJSON.h"
#include "pdf/validate.h"
#include "pdf/writer.h"
#include "support/streams.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NullSink final : public pagrino::platform::Writer {
public:
  pagrino::Error write(const char*, size_t) override { return {}; }
};

// Blank pages up to a high page number add nothing to the fields but time.
constexpr int kMaxPages = 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The built-in font is installed, so that a field may name it and be refused.
  static const FontCatalogue* installed = [] {
    auto* c = new FontCatalogue;
    c->addBuiltin("Roboto-Regular");
    return c;
  }();
  ComposeContext ctx;
  ctx.fonts = installed;
  if (Result<CheckedDescription> d = ParseFromJSON(ctx, bytes);
      !d.ok() || d->pageCount > kMaxPages) {
    if (!d.ok() && d.error().message().empty()) {
      __builtin_trap(); // a failure always carries its message
    }
    return 0;
  }
  pdf::Document doc = pdf::Document::skeleton();
  wendmark::test::StringReader rd(bytes);
  Composed c = FromJSON(doc, ctx, rd);
  if (c.error) {
    if (c.error.message().empty()) {
      __builtin_trap();
    }
    return 0;
  }
  NullSink sink;
  // The composition's own validation: the strict one also wants resources of the blank pages
  // that a description's missing page numbers make.
  if (pdf::Validate(doc, pdf::Validation::Relaxed) ||
      pdf::Write(doc, sink, pdf::WriteOptions{}, platform::LocalTime{})) {
    __builtin_trap(); // a description that composes makes a document that writes
  }
  return 0;
}
