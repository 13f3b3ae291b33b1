#include "composer/reader/fromJSON.h"

#include "composer/messages.h"
#include "composer/objects/pageTree.h"
#include "composer/reader/decoder.h"
#include "composer/reader/jsonTree.h"

namespace pagrino {

Result<std::unique_ptr<Description>> ParseFromJSON(pdf::Document& doc, const ComposeContext& ctx,
                                                   std::string_view bytes) {
  json::Tree tree;
  if (Error e = json::ParseTree(bytes, tree)) {
    return e;
  }
  auto d = std::make_unique<Description>();
  d->context = &ctx;
  d->document = &doc;
  const json::Node& root = tree.node(tree.root);
  if (root.kind != json::Kind::Null) {
    if (root.kind != json::Kind::Object) {
      return msg::JsonDescriptionNotObject(json::KindName(root.kind));
    }
    if (Error e = DecodeDescription(tree, root, *d)) {
      return e;
    }
  }
  if (Error e = d->validate()) {
    return e;
  }
  return d;
}

namespace {

// Reading, checking and drawing. The description's text and records end with this call, so
// that they are gone before the page objects of a large document are made. The content
// streams are compressed from the first drawn page on.
Result<RenderedPages> drawDescription(pdf::Document& doc, const ComposeContext& ctx,
                                      platform::Reader& rd,
                                      std::unique_ptr<ContentStreams>& contents) {
  Result<std::unique_ptr<Description>> d = [&]() -> Result<std::unique_ptr<Description>> {
    Result<std::string> bytes = platform::ReadAll(rd);
    if (!bytes.ok()) {
      return bytes.error();
    }
    return ParseFromJSON(doc, ctx, *bytes);
  }();
  if (!d.ok()) {
    return d.error();
  }
  contents = std::make_unique<ContentStreams>((*d)->derived.pages.size());
  return (*d)->renderPages(contents.get());
}

} // namespace

Error FromJSON(pdf::Document& doc, const ComposeContext& ctx, platform::Reader& rd) {
  std::unique_ptr<ContentStreams> contents;
  Result<RenderedPages> rendered = drawDescription(doc, ctx, rd, contents);
  if (!rendered.ok()) {
    return rendered.error();
  }
  return UpdatePageTree(doc, rendered->pages, rendered->fm, *contents);
}

} // namespace pagrino
