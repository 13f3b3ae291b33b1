#include "composer/draw/renderPages.h"

#include "composer/draw/drawPage.h"
#include "composer/resolve/resolvedPage.h"

namespace pagrino {

Result<RenderedPages> RenderPages(const CheckedDescription& d, const ComposeContext& ctx,
                                  ContentStreams* contents, pdf::Document* doc) {
  PageResolver resolver(d, ctx.now, ctx.fonts);
  RunImages images{doc, ctx.imageFolder, {}};
  RenderedPages out;
  out.pages.reserve(static_cast<size_t>(resolver.pageCount()));
  for (int nr = 1; nr <= resolver.pageCount(); ++nr) {
    Result<ResolvedPage> resolved = resolver.page(nr);
    if (!resolved.ok()) {
      return resolved.error();
    }
    for (FormField& f : resolved->form.fields) {
      out.fields.push_back(std::move(f));
      out.fieldPages.push_back(out.pages.size());
    }
    Result<DrawnPage> p = DrawPage(std::move(*resolved), out.fm, &images);
    if (!p.ok()) {
      return p.error();
    }
    for (std::string& w : p->Warnings) {
      out.warnings.push_back(std::move(w));
    }
    p->Warnings.clear();
    for (std::string& n : p->Notes) {
      out.notes.push_back(std::move(n));
    }
    p->Notes.clear();
    if (contents != nullptr) {
      contents->drawn(std::move(p->Buf));
    }
    out.pages.push_back(std::move(*p));
  }
  return out;
}

} // namespace pagrino
