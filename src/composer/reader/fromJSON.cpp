#include "composer/reader/fromJSON.h"

#include "composer/forms/formFields.h"
#include "composer/messages.h"
#include "composer/objects/pageTree.h"
#include "composer/reader/decoder.h"
#include "composer/reader/jsonTree.h"

namespace pagrino {

Result<Description> ReadDescription(std::string_view bytes) {
  json::Tree tree;
  if (Error e = json::ParseTree(bytes, tree)) {
    return e;
  }
  Description d;
  const json::Node& root = tree.node(tree.root);
  if (root.kind != json::Kind::Null) {
    if (root.kind != json::Kind::Object) {
      return msg::JsonDescriptionNotObject(json::KindName(root.kind));
    }
    if (Error e = DecodeDescription(tree, root, d)) {
      return e;
    }
  }
  return d;
}

Result<CheckedDescription> ParseFromJSON(const ComposeContext& ctx, std::string_view bytes) {
  Result<Description> d = ReadDescription(bytes);
  if (!d.ok()) {
    return d.error();
  }
  return Check(std::move(*d), ctx.timestampFormat, ctx.fonts, ctx.dateFormat);
}

namespace {

// Reading, checking, resolving and drawing. The description's text and records end with this
// call, so that they are gone before the page objects of a large document are made. The
// content streams are compressed from the first drawn page on.
Result<RenderedPages> drawDescription(pdf::Document& doc, const ComposeContext& ctx,
                                      platform::Reader& rd,
                                      std::unique_ptr<ContentStreams>& contents) {
  Result<CheckedDescription> d = [&]() -> Result<CheckedDescription> {
    Result<std::string> bytes = platform::ReadAll(rd);
    if (!bytes.ok()) {
      return bytes.error();
    }
    return ParseFromJSON(ctx, *bytes);
  }();
  if (!d.ok()) {
    return d.error();
  }
  return RenderPages(*d, ctx, &contents, &doc);
}

// The fields become widgets of their pages, the last `drawn` pages of the page tree, and the
// document's form.
Error addFields(pdf::Document& doc, RenderedPages& rendered, size_t drawn) {
  const pdf::Object* root = doc.find(doc.pageTreeRoot());
  const pdf::Dict* rootDict = root ? root->get<pdf::Dict>() : nullptr;
  const pdf::Object* kids = rootDict ? rootDict->find("Kids") : nullptr;
  const pdf::Array* pages = kids ? kids->get<pdf::Array>() : nullptr;
  if (pages == nullptr || pages->size() < drawn) {
    return msg::CorruptPageTreeRoot();
  }
  const size_t first = pages->size() - drawn;
  for (size_t i = 0; i < rendered.fields.size(); ++i) {
    const pdf::Ref* page = (*pages)[first + rendered.fieldPages[i]].get<pdf::Ref>();
    if (page == nullptr) {
      return msg::CorruptPageTreeRoot();
    }
    rendered.fields[i].Page = *page;
  }
  return AddFormFields(doc, rendered.fields, rendered.fm);
}

} // namespace

Composed FromJSON(pdf::Document& doc, const ComposeContext& ctx, platform::Reader& rd) {
  std::unique_ptr<ContentStreams> contents;
  Result<RenderedPages> rendered = drawDescription(doc, ctx, rd, contents);
  if (!rendered.ok()) {
    return {rendered.error(), {}, {}};
  }
  const size_t drawn = rendered->pages.size();
  Error e = UpdatePageTree(doc, rendered->pages, rendered->fm, *contents);
  if (!e && !rendered->fields.empty()) {
    e = addFields(doc, *rendered, drawn);
  }
  return {std::move(e), std::move(rendered->warnings), std::move(rendered->notes)};
}

} // namespace pagrino
