/*
 * Keeps the fonts of a page and of the whole document in step and makes their PDF objects. An
 * installed font is opened into the document's map first, then IdForFontName() gives each page its
 * own entry with a resource name, and EnsureFontDict() makes the font object.
 */
#include "composer/pageFonts/fontResources.h"

#include "composer/messages.h"
#include "composer/pageFonts/standardFonts.h"
#include "truetype/embedding.h"

namespace pagrino {

namespace {

// The number is the count of entries so far, giving F0, F1 and so on. It stays unique only if the
// ID is taken before the insertion and entries are not removed.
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
  // The page entry shares the opened font with the document's, but gets its own ID, as the same
  // font may be F0 on one page and F2 on another.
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
  // These two have their own built-in encodings, and WinAnsiEncoding would map their codes to the
  // wrong glyphs.
  if (fontName != "Symbol" && fontName != "ZapfDingbats") {
    d.set("Encoding", pdf::Name{"WinAnsiEncoding"});
  }
  return d;
}

Error OpenUserFont(const std::string& fontName, const std::string& lang,
                   std::shared_ptr<const PreparedFont> prepared, FontMap& docFm) {
  // Opening again would replace the font object while earlier page entries still hold the old one.
  if (auto it = docFm.find(fontName); it != docFm.end() && it->second.User) {
    return {};
  }
  Result<std::unique_ptr<truetype::Font>> font = truetype::Font::Open(std::move(prepared));
  if (!font.ok()) {
    return msg::UserFontNotDrawable(fontName, font.error().message());
  }
  // The page entries are copied from this one (IdForFontName); its own resource name is
  // never used.
  auto [it, inserted] = docFm.try_emplace(fontName);
  if (inserted) {
    it->second.Lang = lang;
  }
  it->second.User = std::move(*font);
  return {};
}

Result<pdf::Ref> EnsureFontDict(pdf::Document& doc, const std::string& fontName,
                                std::optional<pdf::Ref> existing, const truetype::Font* userFont) {
  if (existing) {
    return *existing;
  }
  // An installed font is embedded from the opened object; a name that is neither opened nor a
  // standard font can't be written.
  if (userFont != nullptr) {
    return truetype::EmbedFont(doc, *userFont);
  }
  if (!IsCoreFont(fontName)) {
    return msg::UserFontNotDrawable(fontName, "it was not opened for the document");
  }
  return doc.add(CoreFontDict(fontName));
}

} // namespace pagrino
