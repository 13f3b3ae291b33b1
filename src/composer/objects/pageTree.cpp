#include "composer/objects/pageTree.h"

#include "composer/images/imageObjects.h"
#include "composer/messages.h"
#include "pdf/flate.h"

namespace pagrino {

Result<pdf::Ref> AddFlateStream(pdf::Document& doc, std::string_view bytes) {
  Result<std::string> data = pdf::Deflate(bytes);
  if (!data.ok()) {
    return data.error();
  }
  return doc.add(pdf::Stream{pdf::Dict{{"Filter", pdf::Name{"FlateDecode"}}}, std::move(*data)});
}

namespace {

pdf::Array boxArray(const Rectangle& r) { return pdf::Array{r.LL.X, r.LL.Y, r.UR.X, r.UR.Y}; }

// The one font object of a font, made the first time a page uses the font.
Result<pdf::Ref> ensureFontIndRef(pdf::Document& doc, const std::string& fontName, FontMap& docFm,
                                  const FontResource& pageEntry) {
  auto it = docFm.find(fontName);
  if (it == docFm.end()) {
    return msg::MissingGlobalFont(fontName);
  }
  FontResource& global = it->second;
  if (global.Res.IndRef) {
    if (pageEntry.Res.IndRef && *pageEntry.Res.IndRef != *global.Res.IndRef) {
      return msg::MultipleFontObjects(fontName);
    }
    return *global.Res.IndRef;
  }
  // All pages are drawn by now, so an installed font's subset holds every glyph they show.
  Result<pdf::Ref> ref = EnsureFontDict(doc, fontName, std::nullopt, global.User.get());
  if (ref.ok()) {
    global.Res.IndRef = *ref;
  }
  return ref;
}

Error addPageResources(pdf::Document& doc, pdf::Dict& pageDict, FontMap& docFm,
                       const DrawnPage& page) {
  pdf::Dict fonts;
  for (const auto& [fontName, entry] : page.Fm) {
    Result<pdf::Ref> ref = ensureFontIndRef(doc, fontName, docFm, entry);
    if (!ref.ok()) {
      return ref.error();
    }
    fonts.set(entry.Res.ID, *ref);
  }
  pdf::Dict resources;
  if (!fonts.empty()) {
    resources.set("Font", std::move(fonts));
  }
  AddImageResources(resources, page.Im);
  if (!resources.empty()) {
    pageDict.set("Resources", std::move(resources));
  }
  return {};
}

// Makes the page's font objects, content stream and page dictionary, in that order.
Result<pdf::Ref> createPage(pdf::Document& doc, pdf::Ref rootRef, const DrawnPage& page,
                            FontMap& docFm, Result<std::string> content) {
  pdf::Dict d{{"Type", pdf::Name{"Page"}},
              {"Parent", rootRef},
              {"MediaBox", boxArray(page.MediaBox)},
              {"CropBox", boxArray(page.CropBox)}};
  if (Error err = addPageResources(doc, d, docFm, page)) {
    return err;
  }
  if (!content.ok()) {
    return content.error();
  }
  d.set("Contents",
        doc.add(pdf::Stream{pdf::Dict{{"Filter", pdf::Name{"FlateDecode"}}}, std::move(*content)}));
  return doc.add(std::move(d));
}

// Appends the page to the node's Kids and counts it.
Error appendPageTree(pdf::Ref pageRef, pdf::Dict& node) {
  pdf::Object* kids = node.find("Kids");
  pdf::Object* count = node.find("Count");
  pdf::Array* kidsArr = kids ? kids->get<pdf::Array>() : nullptr;
  int64_t* countVal = count ? count->get<int64_t>() : nullptr;
  if (!kidsArr || !countVal) {
    return msg::CorruptPageTreeRoot();
  }
  kidsArr->emplace_back(pageRef);
  *countVal += 1;
  return {};
}

Error appendPage(pdf::Document& doc, pdf::Ref rootRef, const DrawnPage& page, FontMap& docFm,
                 Result<std::string> content) {
  Result<pdf::Ref> pageRef = createPage(doc, rootRef, page, docFm, std::move(content));
  if (!pageRef.ok()) {
    return pageRef.error();
  }
  // Look the root up only now: adding objects may move the object table.
  pdf::Object* root = doc.find(rootRef);
  pdf::Dict* rootDict = root ? root->get<pdf::Dict>() : nullptr;
  if (!rootDict) {
    return msg::CorruptPageTreeRoot();
  }
  if (Error err = appendPageTree(*pageRef, *rootDict)) {
    return err;
  }
  doc.pageCount += 1;
  return {};
}

} // namespace

Error UpdatePageTree(pdf::Document& doc, std::vector<DrawnPage>& pages, FontMap& docFm) {
  ContentStreams contents(pages.size());
  for (DrawnPage& page : pages) {
    contents.drawn(std::move(page.Buf));
  }
  return UpdatePageTree(doc, pages, docFm, contents);
}

Error UpdatePageTree(pdf::Document& doc, std::vector<DrawnPage>& pages, FontMap& docFm,
                     ContentStreams& contents) {
  const pdf::Ref rootRef = doc.pageTreeRoot();
  for (size_t i = 0; i < pages.size(); ++i) {
    if (Error err = appendPage(doc, rootRef, pages[i], docFm, contents.take(i))) {
      return err;
    }
    // The drawn page ends here: its text is now the content stream.
    pages[i] = DrawnPage{};
  }
  return {};
}

} // namespace pagrino
