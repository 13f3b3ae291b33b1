#pragma once

#include "composer/draw/renderPages.h"
#include "composer/reader/fromJSON.h"
#include "composer/resolve/checked.h"
#include "fixtures/coverSheet.h"

#include <memory>
#include <string>

namespace pagrino::testing {

// The cover sheet description as the driver writes it, with the given address text.
inline std::string CoverSheet(const std::string& address) {
  return wendmark::fixtures::CoverSheet(address);
}

// A small description: one page with one anchored text box in the document font "label".
// doc is put among the document's members, box among the text box's, content among the
// content's, page among the page's (each a list of members without the outer commas).
inline std::string Desc(const std::string& doc = "", const std::string& box = "",
                        const std::string& content = "", const std::string& page = "") {
  return R"({"fonts": {"label": {"name": "Helvetica", "size": 14}}, "margin": {"width": 60},)" +
         (doc.empty() ? "" : doc + ",") + R"("pages": {"1": {)" + (page.empty() ? "" : page + ",") +
         R"("content": {)" + (content.empty() ? "" : content + ",") +
         R"("text": [{"value": "x", "anchor": "l", "font": {"name": "$label"})" +
         (box.empty() ? "" : "," + box) + "}]}}}}";
}

// The moment the tests compose at: 14 March 2026, 15:09:26.535897932, one hour east of UTC.
inline platform::LocalTime FixedNow() {
  return platform::LocalTime{2026, 3, 14, 15, 9, 26, 535897932, 3600};
}

struct Parsed {
  ComposeContext ctx{"%Y-%m-%d %H:%M", FixedNow()};
  std::unique_ptr<CheckedDescription> description;
  Error err;
};

// Reads and checks json; a description may name the installed fonts of fonts.
inline std::unique_ptr<Parsed> Parse(const std::string& json,
                                     const FontCatalogue* fonts = nullptr) {
  auto p = std::make_unique<Parsed>();
  p->ctx.fonts = fonts;
  Result<CheckedDescription> r = ParseFromJSON(p->ctx, json);
  if (r.ok()) {
    p->description = std::make_unique<CheckedDescription>(std::move(*r));
  } else {
    p->err = r.error();
  }
  return p;
}

// A description checked and drawn, page after page; pages holds the first failure of either.
struct Drawn {
  std::unique_ptr<Parsed> parsed;
  Result<RenderedPages> pages = Error::msg("not drawn");
};

inline Drawn Draw(const std::string& json, const FontCatalogue* fonts = nullptr) {
  Drawn d;
  d.parsed = Parse(json, fonts);
  if (d.parsed->err) {
    d.pages = d.parsed->err;
    return d;
  }
  d.pages = RenderPages(*d.parsed->description, d.parsed->ctx);
  return d;
}

// The message of a rejected description, or "" when it is accepted.
inline std::string Message(const std::string& json) { return Parse(json)->err.message(); }

} // namespace pagrino::testing
