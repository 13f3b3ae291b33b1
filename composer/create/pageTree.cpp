/*
 * Turns drawn pages into objects of the document and hangs them in its page tree. UpdatePageTree
 * walks the page list by position; a new page gets its font objects, its compressed content stream
 * and its page dictionary, and the reference then goes into the Kids of the root while the page
 * counts rise. The font map of the run is shared between pages, so a font used on several pages
 * has one object. The first error ends the walk, and nothing here takes back objects added before
 * it.
 */
#include "composer/create/pageTree.h"

#include "composer/font/font.h"
#include "output/pdf/flate.h"

namespace pagrino {

pdf::Ref IndRefForNewObject(pdf::Document& doc, pdf::Object obj) {
  return doc.add(std::move(obj));
}

// Compression comes first, so a failed Deflate returns before any object is added.
Result<pdf::Ref> StreamDictIndRef(pdf::Document& doc, const std::string& bytes) {
  Result<std::string> data = pdf::Deflate(bytes);
  if (!data.ok()) {
    return data.error();
  }
  pdf::Stream s{pdf::Dict{{"Filter", pdf::name("FlateDecode")}}, std::move(*data)};
  return IndRefForNewObject(doc, std::move(s));
}

namespace {

pdf::Array boxArray(const Rectangle& r) { return pdf::Array{r.LL.X, r.LL.Y, r.UR.X, r.UR.Y}; }

// The one font object of a font, made the first time a page uses the font.
Result<pdf::Ref> ensureFontIndRef(pdf::Document& doc, const std::string& fontName, FontMap& docFm,
                                  const FontResource& pageEntry) {
  // The run's map must already hold the font. Drawing enters it there together with the page's
  // entry, so a miss means the two maps disagree.
  auto it = docFm.find(fontName);
  if (it == docFm.end()) {
    return Error::format("pagrino: missing global font: %s", fontName.c_str());
  }
  FontResource& global = it->second;
  if (global.Res.IndRef) {
    // A page entry may carry a reference of its own, but only the same one as the run's entry; two
    // objects for one font are refused.
    if (pageEntry.Res.IndRef && *pageEntry.Res.IndRef != *global.Res.IndRef) {
      return Error::format("pagrino: multiple objstreams for font: %s detected: ",
                           fontName.c_str());
    }
    return *global.Res.IndRef;
  }
  Result<pdf::Ref> ref = EnsureFontDict(doc, fontName, global.Lang, "", true, std::nullopt);
  if (ref.ok()) {
    // Stored through a reference into the run's map, so the next page with this font returns early
    // above. Helvetica on pages 1 and 3 gives one object, made for page 1.
    global.Res.IndRef = *ref;
  }
  return ref;
}

Error addPageResources(pdf::Document& doc, pdf::Dict& pageDict, FontMap& docFm, const Page& page) {
  pdf::Dict fonts;
  for (const auto& [fontName, entry] : page.Fm) {
    Result<pdf::Ref> ref = ensureFontIndRef(doc, fontName, docFm, entry);
    if (!ref.ok()) {
      return ref.error();
    }
    // The key is the page's own resource ID, such as "F0", not the font name, because the content
    // stream selects the font by that ID.
    fonts.set(entry.Res.ID, *ref);
  }
  pdf::Dict images;
  for (const auto& [id, ref] : page.Im) {
    images.set(id, ref);
  }
  // A page without fonts and images gets no Resources entry at all, and an empty sub-dictionary is
  // left out below.
  if (fonts.empty() && images.empty()) {
    return {};
  }
  pdf::Dict res;
  if (!fonts.empty()) {
    res.set("Font", std::move(fonts));
  }
  if (!images.empty()) {
    res.set("XObject", std::move(images));
  }
  pageDict.set("Resources", std::move(res));
  return {};
}

// Makes the page's font objects, content stream and page dictionary, in that order.
Result<pdf::Ref> CreatePage(pdf::Document& doc, pdf::Ref rootRef, const Page& page,
                            FontMap& docFm) {
  pdf::Dict d{{"Type", pdf::name("Page")},
              {"Parent", rootRef},
              {"MediaBox", boxArray(page.MediaBox)},
              {"CropBox", boxArray(page.CropBox)}};
  if (Error err = addPageResources(doc, d, docFm, page); err.failed()) {
    return err;
  }
  Result<pdf::Ref> contents = StreamDictIndRef(doc, page.Buf);
  if (!contents.ok()) {
    return contents.error();
  }
  d.set("Contents", *contents);
  if (!page.Annots.empty()) {
    d.set("Annots", pdf::Array(page.Annots.begin(), page.Annots.end()));
  }
  return IndRefForNewObject(doc, std::move(d));
}

// Both entries are looked up and type-checked before either is changed, so a node without a Kids
// array or an integer Count is reported and stays as it was.
Error AppendPageTree(pdf::Ref pageRef, int pageCount, pdf::Dict& node) {
  pdf::Object* kids = node.find("Kids");
  pdf::Object* count = node.find("Count");
  pdf::Array* kidsArr = kids ? kids->get<pdf::Array>() : nullptr;
  int64_t* countVal = count ? count->get<int64_t>() : nullptr;
  if (!kidsArr || !countVal) {
    return Error::msg("pagrino: corrupt page tree root");
  }
  kidsArr->emplace_back(pageRef);
  *countVal += pageCount;
  return {};
}

Error appendPage(pdf::Document& doc, pdf::Ref rootRef, Page& page, FontMap& docFm) {
  Result<pdf::Ref> pageRef = CreatePage(doc, rootRef, page, docFm);
  if (!pageRef.ok()) {
    return pageRef.error();
  }
  // Look the root up only now: adding objects may move the object table.
  pdf::Object* root = doc.find(rootRef);
  pdf::Dict* rootDict = root ? root->get<pdf::Dict>() : nullptr;
  if (!rootDict) {
    return Error::msg("pagrino: corrupt page tree root");
  }
  if (Error err = AppendPageTree(*pageRef, 1, *rootDict); err.failed()) {
    return err;
  }
  // Raised only after the root took the page, which keeps it in step with the root's Count.
  doc.pageCount += 1;
  return {};
}

} // namespace

Result<std::vector<pdf::Object>> UpdatePageTree(pdf::Document& doc,
                                                std::vector<std::optional<Page>>& pages,
                                                FontMap& docFm) {
  // Taken before the loop because appendPage raises doc.pageCount; the check below is about pages
  // the document had at the start.
  const int existing = doc.pageCount;
  const pdf::Ref rootRef = doc.pageTreeRoot();
  const pdf::Object* root = doc.find(rootRef);
  // Checked before the loop so that a corrupt root is reported before page objects are made.
  if (!root || !root->is<pdf::Dict>()) {
    return Error::msg("pagrino: corrupt page tree root");
  }
  std::vector<pdf::Object> fields;
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!pages[i]) {
      continue;
    }
    // Positions count from 0 and pages from 1: with 2 existing pages, i = 1 is page 2 and is
    // refused, while i = 2 is page 3 and is appended.
    if (static_cast<int>(i) + 1 <= existing) {
      // Drawing onto the pages of an existing document is not supported: refuse rather
      // than drop the page.
      return Error::format("pagrino: cannot update existing page %d", static_cast<int>(i) + 1);
    }
    if (Error err = appendPage(doc, rootRef, *pages[i], docFm); err.failed()) {
      return err;
    }
    // The fields must be copied out before the reset below destroys the page that owns them.
    fields.insert(fields.end(), pages[i]->Fields.begin(), pages[i]->Fields.end());
    // The drawn page ends here: its text is now the content stream.
    pages[i].reset();
  }
  return fields;
}

} // namespace pagrino
