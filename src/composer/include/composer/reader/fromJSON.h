#pragma once

#include "base/error.h"
#include "base/file.h"
#include "composer/draw/renderPages.h"
#include "composer/model/description.h"
#include "composer/resolve/checked.h"
#include "pdf/document.h"

#include <string>
#include <string_view>
#include <vector>

namespace pagrino {

// The read step: the JSON tree and the records as written, nothing checked.
[[nodiscard]] Result<Description> ReadDescription(std::string_view bytes);

// Reads and checks a page description: the JSON tree, the records, every check.
[[nodiscard]] Result<CheckedDescription> ParseFromJSON(const ComposeContext& ctx,
                                                       std::string_view bytes);

// The first failure of FromJSON, if any, and the warnings and notes of the drawing.
struct [[nodiscard]] Composed {
  Error error;
  std::vector<std::string> warnings;
  std::vector<std::string> notes;
};

// Reads the page description from rd to its end, checks it, resolves and draws its pages and
// adds them to the document.
Composed FromJSON(pdf::Document& doc, const ComposeContext& ctx, platform::Reader& rd);

} // namespace pagrino
