#pragma once

#include "composer/draw/page.h"
#include "composer/font/fontMap.h"
#include "output/error.h"
#include "output/pdf/document.h"

#include <optional>
#include <vector>

// Drawn pages become page objects of the document.
namespace pagrino {

// Absent entries (std::nullopt) are skipped. Returns the collected form fields.
Result<std::vector<pdf::Object>> UpdatePageTree(pdf::Document& doc,
                                                std::vector<std::optional<Page>>& pages,
                                                FontMap& docFm);

Result<pdf::Ref> StreamDictIndRef(pdf::Document& doc, const std::string& bytes);
pdf::Ref IndRefForNewObject(pdf::Document& doc, pdf::Object obj);

} // namespace pagrino
