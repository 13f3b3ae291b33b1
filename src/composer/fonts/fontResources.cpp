/*
 * Gives each font a resource ID within its page and builds the dictionary objects of core fonts. A
 * name missing from the page's map is copied from the document's map under a new ID, or entered in
 * both maps when neither has it, so what the document's entry already holds carries over to later
 * pages.
 */
#include "composer/fonts/fontResources.h"

#include "composer/fonts/standardFonts.h"
#include "composer/messages.h"

namespace pagrino {

namespace {

// The ID comes from the map's size before the insert: a page's first font is F0, its second F1.
// Removing an entry from a page's map would make an ID repeat.
std::string newPageFontID(const FontMap& pageFm) {
  std::string id = "F";
  id += std::to_string(pageFm.size());
  return id;
}

} // namespace

std::string IdForFontName(const std::string& fontName, const std::string& lang, FontMap& pageFm,
                          FontMap& docFm) {
  if (auto it = pageFm.find(fontName); it != pageFm.end()) {
    return it->second.Res.ID;
  }
  std::string id = newPageFontID(pageFm);
  if (auto it = docFm.find(fontName); it != docFm.end()) {
    FontResource fr = it->second;
    fr.Res.ID = id;
    pageFm.emplace(fontName, std::move(fr));
    return id;
  }
  FontResource fr;
  fr.Res.ID = id;
  fr.Lang = lang;
  pageFm.emplace(fontName, fr);
  docFm.emplace(fontName, std::move(fr));
  return id;
}

pdf::Dict CoreFontDict(const std::string& fontName) {
  pdf::Dict d{{"Type", pdf::Name{"Font"}},
              {"Subtype", pdf::Name{"Type1"}},
              {"BaseFont", pdf::Name{fontName}}};
  if (fontName != "Symbol" && fontName != "ZapfDingbats") {
    d.set("Encoding", pdf::Name{"WinAnsiEncoding"});
  }
  return d;
}

Result<pdf::Ref> EnsureFontDict(pdf::Document& doc, const std::string& fontName,
                                std::optional<pdf::Ref> existing) {
  if (!IsCoreFont(fontName)) {
    return msg::UserFontNotDrawable(fontName);
  }
  if (existing) {
    return *existing;
  }
  return doc.add(CoreFontDict(fontName));
}

} // namespace pagrino
