#pragma once

#include "base/error.h"
#include "base/file.h"
#include "composer/model/description.h"
#include "pdf/document.h"

#include <memory>
#include <string_view>

namespace pagrino {

// Reads and checks a page description: the JSON tree, the records, every check.
[[nodiscard]] Result<std::unique_ptr<Description>>
ParseFromJSON(pdf::Document& doc, const ComposeContext& ctx, std::string_view bytes);

// Reads the page description from rd to its end, checks it, draws its pages and adds them to
// the document. Returns the first failure.
[[nodiscard]] Error FromJSON(pdf::Document& doc, const ComposeContext& ctx, platform::Reader& rd);

} // namespace pagrino
