#pragma once

#include "composer/primitives/pdf.h"
#include "output/pdf/document.h"

#include <memory>
#include <string>

namespace pagrino::testing {

// The cover sheet description as the driver writes it, with the given address text.
inline std::string CoverSheet(const std::string& address) {
  return "{\n"
         "\t\"paper\": \"A4\",\n"
         "\t\"crop\": \"10\",\n"
         "\t\"origin\": \"UpperLeft\",\n"
         "\t\"debug\": false,\n"
         "\t\"contentBox\": false,\n"
         "\t\"guides\": true,\n"
         "\t\"colors\": {\n"
         "\t\t\"DarkOrange\": \"#FF8C00\"\n"
         "\t},\n"
         "\t\"fonts\": {\n"
         "\t\t\"label\": {\n"
         "\t\t\t\"name\": \"Helvetica\",\n"
         "\t\t\t\"size\": 14,\n"
         "\t\t\t\"col\": \"#000000\"\n"
         "\t\t}\n"
         "\t},\n"
         "\t\"margin\": {\n"
         "\t\t\"width\": 60\n"
         "\t},\n"
         "\t\"pages\": {\n"
         "\t\t\"1\": {\n"
         "\t\t\t\"content\": {\n"
         "\t\t\t\t\"text\": [\n"
         "\t\t\t\t\t{\n"
         "\t\t\t\t\t\t\"hide\": false,\n"
         "\t\t\t\t\t\t\"value\": \"" +
         address +
         "\",\n"
         "\t\t\t\t\t\t\"anchor\": \"l\",\n"
         "\t\t\t\t\t\t\"dy\": -200,\n"
         "\t\t\t\t\t\t\"font\": {\n"
         "\t\t\t\t\t\t\t\"name\": \"$label\"\n"
         "\t\t\t\t\t\t}\n"
         "\t\t\t\t\t}\n"
         "\t\t\t\t]\n"
         "\t\t\t}\n"
         "\t\t}\n"
         "\t}\n"
         "}";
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

struct Parsed {
  pdf::Document doc = pdf::Document::skeleton(Configuration{});
  std::unique_ptr<PDF> pdf;
  Error err;
};

inline std::unique_ptr<Parsed> Parse(const std::string& json) {
  auto p = std::make_unique<Parsed>();
  Result<std::unique_ptr<PDF>> r = parseFromJSON(p->doc, json);
  if (r.ok()) {
    p->pdf = std::move(*r);
  } else {
    p->err = r.error();
  }
  return p;
}

// The message of a rejected description, or "" when it is accepted.
inline std::string Message(const std::string& json) { return Parse(json)->err.message(); }

} // namespace pagrino::testing
