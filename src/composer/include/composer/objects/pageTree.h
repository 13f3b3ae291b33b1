#pragma once

#include "base/error.h"
#include "composer/layout/contentStreams.h"
#include "composer/layout/drawnPage.h"
#include "composer/pageFonts/fontResources.h"
#include "pdf/document.h"

#include <optional>
#include <string_view>
#include <vector>

// Drawn pages become page objects of the document.
namespace pagrino {

// Makes each drawn page's font objects, content stream and page dictionary and appends the
// page to the page tree. Each drawn page is emptied once its objects are made.
[[nodiscard]] Error UpdatePageTree(pdf::Document& doc, std::vector<DrawnPage>& pages,
                                   FontMap& docFm);
// The same for pages whose content stream texts were handed to `contents` as they were drawn,
// in the order of `pages`.
[[nodiscard]] Error UpdatePageTree(pdf::Document& doc, std::vector<DrawnPage>& pages,
                                   FontMap& docFm, ContentStreams& contents);

// Adds a stream of the bytes, Flate-compressed, as a new object.
Result<pdf::Ref> AddFlateStream(pdf::Document& doc, std::string_view bytes);

} // namespace pagrino
