#pragma once

#include "base/error.h"
#include "pdf/document.h"
#include "truetype/font.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The fonts of a run: their resource names on the pages and their font objects.
namespace pagrino {

struct Resource {
  std::string ID;                 // resource name on the page: "F0", "F1", ...
  std::optional<pdf::Ref> IndRef; // the font object, once made
};

struct FontResource {
  Resource Res;
  std::string Lang;
  // An installed font: shapes the run's text and keeps the glyphs it shows. Page entries share
  // the document entry's.
  std::shared_ptr<truetype::Font> User;
};

// Font name to resource: one per drawn page (the fonts its content uses) and one per run
// (every font used anywhere, with its one font object).
using FontMap = std::map<std::string, FontResource>;

// The page's resource name for a font, entering it in the page's and the document's map.
std::string IdForFontName(const std::string& fontName, const std::string& lang, FontMap& pageFm,
                          FontMap& docFm);

// Enters an installed font in the document's map, opened for shaping, unless it is there.
// The warnings of reading the font (the built-in font drawn from the program's own copy) are
// appended to warnings unless null.
[[nodiscard]] Error OpenUserFont(const std::string& fontName, const std::string& lang,
                                 std::shared_ptr<const PreparedFont> prepared, FontMap& docFm);

// The font object of a font: existing when given, else a new font dictionary for a standard
// font, or the embedded subset of an installed font (userFont) with the glyphs shown so far.
Result<pdf::Ref> EnsureFontDict(pdf::Document& doc, const std::string& fontName,
                                std::optional<pdf::Ref> existing,
                                const truetype::Font* userFont = nullptr);
pdf::Dict CoreFontDict(const std::string& fontName);

} // namespace pagrino
