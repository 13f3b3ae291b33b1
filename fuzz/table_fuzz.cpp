// Tables as descriptions give them: the bytes are the entries of a content's "table" list, on
// a small page of a description with named tables, fonts, a footer with page numbers and a
// later page. Every input ends in pages or one message, never a crash or a hang, and the
// drawing always cuts the tables into the pages that the counting before it found.
#include "composer/draw/renderPages.h"
#include "composer/reader/fromJSON.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pagrino;
  const std::string_view entries(reinterpret_cast<const char*>(data), size);
  const std::string json =
      R"({"paper": "A7", "origin": "UpperLeft", "margin": {"width": 8},
          "fonts": {"f": {"name": "Helvetica", "size": 6}, "b": {"name": "Courier-Bold", "size": 7}},
          "borders": {"grid": {"width": 0.5, "col": "#336699"}},
          "paddings": {"cell": {"width": 1}},
          "tables": {"t": {"cols": [1, 2], "font": {"name": "$f"}, "rows": [["a", "b %p"]],
                           "header": {"rows": [["h", "%P"]], "repeat": true}}},
          "footer": {"value": "%p of %P", "font": {"name": "$f"}, "height": 8},
          "pages": {"1": {"content": {"table": [)" +
      std::string(entries) + R"(]}}, "3": {"content": {"text": [
          {"value": "%p of %P", "anchor": "c", "font": {"name": "$f"}}]}}}})";
  const ComposeContext ctx;
  Result<CheckedDescription> d = ParseFromJSON(ctx, json);
  if (!d.ok()) {
    if (d.error().message().empty()) {
      __builtin_trap(); // a failure always carries its message
    }
    return 0;
  }
  Result<RenderedPages> pages = RenderPages(*d, ctx);
  if (!pages.ok()) {
    const std::string& m = pages.error().message();
    // The drawing's pages differ from those counted before it: a fault of the composer's.
    if (m.empty() || m.find("continuation pages, not on") != std::string::npos ||
        m.find("no part for continuation page") != std::string::npos) {
      __builtin_trap();
    }
    return 0;
  }
  if (pages->pages.size() < 3) {
    __builtin_trap(); // the description's three pages at least
  }
  return 0;
}
