// The composer's per-page work at the scale of a 10,000-page description: reading and
// checking the description, laying out the cover sheet's four-line text box (in Helvetica and,
// shaped, in the built-in Roboto), turning the drawn pages into page objects, embedding a font
// subset, and writing the file.
#include "composer/layout/placeholders.h"
#include "composer/layout/textLayout.h"
#include "composer/model/description.h"
#include "composer/objects/pageTree.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/reader/fromJSON.h"
#include "fonts/builtinFont.h"
#include "fonts/fontPreparer.h"
#include "pdf/flate.h"
#include "pdf/writer.h"
#include "truetype/embedding.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pagrino;

constexpr int kPages = 10000;
const Rectangle kArea = Rect(70, 70, 525, 772);
const char kValue[] = "Page %p line 1\\nLine 2\\nLine 3\\nLine 4";

TextDescriptor descriptor(int pageNr, FontMap& pageFm, FontMap& docFm,
                          truetype::Font* userFont = nullptr) {
  TextDescriptor td;
  td.Text = *ExpandPlaceholders(kValue, "", platform::Now(), pageNr, kPages);
  td.FontName = userFont != nullptr ? kBuiltinFontName : "Helvetica";
  td.UserFont = userFont;
  td.FontKey = IdForFontName(td.FontName, "", pageFm, docFm);
  td.FontSize = 14;
  td.Dy = 200;
  return td;
}

// The built-in Roboto, opened for shaping as a run opens it; null (and the benchmark skipped)
// when it cannot be.
std::unique_ptr<truetype::Font> openRoboto(benchmark::State& state) {
  auto prepared = PrepareTrueType(BuiltinFontProgram());
  if (!prepared.ok()) {
    state.SkipWithError(prepared.error().message().c_str());
    return nullptr;
  }
  auto font = truetype::Font::Open(std::make_shared<const PreparedFont>(std::move(*prepared)));
  if (!font.ok()) {
    state.SkipWithError(font.error().message().c_str());
    return nullptr;
  }
  return std::move(*font);
}

void layoutFourLines(benchmark::State& state, truetype::Font* userFont) {
  FontMap docFm;
  std::string buf;
  for (auto _ : state) {
    for (int i = 1; i <= kPages; ++i) {
      FontMap pageFm;
      buf.clear();
      Result<Rectangle> r =
          WriteMultiLineAnchored(buf, kArea, Anchor::Left, descriptor(i, pageFm, docFm, userFont));
      if (!r.ok()) {
        state.SkipWithError(r.error().message().c_str());
        return;
      }
      benchmark::DoNotOptimize(buf.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}

void BM_LayoutFourLines(benchmark::State& state) { layoutFourLines(state, nullptr); }
BENCHMARK(BM_LayoutFourLines)->Unit(benchmark::kMillisecond);

// The same lines shaped in an installed font.
void BM_LayoutFourLinesShaped(benchmark::State& state) {
  auto font = openRoboto(state);
  if (!font) {
    return;
  }
  layoutFourLines(state, font.get());
}
BENCHMARK(BM_LayoutFourLinesShaped)->Unit(benchmark::kMillisecond);

// The subset and font objects of a document whose pages showed the Welsh cover sheet's text.
void BM_EmbedSubset(benchmark::State& state) {
  auto font = openRoboto(state);
  if (!font) {
    return;
  }
  std::vector<char32_t> missing;
  for (const char* line :
       {"Ysbyty Gwynedd", "Penrhosgarnedd", "Bangor, T\xC5\xB7 Glas", "LL57 2PW"}) {
    if (!font->shape(line, false, "", missing).ok()) {
      state.SkipWithError("shaping failed");
      return;
    }
  }
  for (auto _ : state) {
    pdf::Document doc = pdf::Document::skeleton();
    Result<pdf::Ref> ref = truetype::EmbedFont(doc, *font);
    if (!ref.ok()) {
      state.SkipWithError(ref.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc.size());
  }
}
BENCHMARK(BM_EmbedSubset)->Unit(benchmark::kMillisecond);

void BM_UpdatePageTree(benchmark::State& state) {
  // One drawn page as the page loop leaves it; every page a copy with its own page number.
  for (auto _ : state) {
    state.PauseTiming();
    pdf::Document doc = pdf::Document::skeleton();
    FontMap docFm;
    std::vector<DrawnPage> pages;
    pages.reserve(kPages);
    for (int i = 1; i <= kPages; ++i) {
      DrawnPage p;
      p.MediaBox = Rect(0, 0, 595, 842);
      p.CropBox = Rect(10, 10, 585, 832);
      Result<Rectangle> r =
          WriteMultiLineAnchored(p.Buf, kArea, Anchor::Left, descriptor(i, p.Fm, docFm));
      if (!r.ok()) {
        state.SkipWithError(r.error().message().c_str());
        return;
      }
      pages.emplace_back(std::move(p));
    }
    state.ResumeTiming();

    if (Error e = UpdatePageTree(doc, pages, docFm)) {
      state.SkipWithError(e.message().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_UpdatePageTree)->Unit(benchmark::kMillisecond);

// The share of the above that compressing the content streams takes.
void BM_DeflateContentStreams(benchmark::State& state) {
  FontMap docFm, pageFm;
  std::string buf;
  if (!WriteMultiLineAnchored(buf, kArea, Anchor::Left, descriptor(1, pageFm, docFm)).ok()) {
    state.SkipWithError("layout failed");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kPages; ++i) {
      Result<std::string> z = pdf::Deflate(buf);
      benchmark::DoNotOptimize(z.ok());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_DeflateContentStreams)->Unit(benchmark::kMillisecond);

// The description of kPages pages, each with the cover sheet's text box.
std::string manyPagesDescription() {
  std::string d = R"({"paper": "A4", "crop": "10", "origin": "UpperLeft",
    "fonts": {"label": {"name": "Helvetica", "size": 14, "col": "#000000"}},
    "margin": {"width": 60}, "pages": {)";
  for (int i = 1; i <= kPages; ++i) {
    d += (i > 1 ? "," : "");
    d += "\"" + std::to_string(i) + R"(": {"content": {"text": [{"value": "Page )" +
         std::to_string(i) +
         R"( line 1\nLine 2\nLine 3\nLine 4", "anchor": "l", "dy": -200,
         "font": {"name": "$label"}}]}})";
  }
  return d + "}}";
}

void BM_ReadAndCheck(benchmark::State& state) {
  const std::string text = manyPagesDescription();
  for (auto _ : state) {
    const ComposeContext ctx{"%Y-%m-%d %H:%M", platform::Now()};
    auto d = ParseFromJSON(ctx, text);
    if (!d.ok()) {
      state.SkipWithError(d.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(d->pages.data());
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_ReadAndCheck)->Unit(benchmark::kMillisecond);

class CountingSink final : public platform::Writer {
public:
  Error write(const char*, size_t n) override {
    bytes += n;
    return {};
  }
  size_t bytes = 0;
};

void BM_WriteFile(benchmark::State& state) {
  pdf::Document doc = pdf::Document::skeleton();
  FontMap docFm;
  std::vector<DrawnPage> pages;
  for (int i = 1; i <= kPages; ++i) {
    DrawnPage p;
    p.MediaBox = Rect(0, 0, 595, 842);
    p.CropBox = Rect(10, 10, 585, 832);
    if (!WriteMultiLineAnchored(p.Buf, kArea, Anchor::Left, descriptor(i, p.Fm, docFm)).ok()) {
      state.SkipWithError("layout failed");
      return;
    }
    pages.emplace_back(std::move(p));
  }
  if (UpdatePageTree(doc, pages, docFm)) {
    state.SkipWithError("page tree failed");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    pdf::Document copy = doc; // the writer adds the information dictionary
    CountingSink sink;
    state.ResumeTiming();
    if (Error e = pdf::Write(copy, sink, {}, platform::Now())) {
      state.SkipWithError(e.message().c_str());
      return;
    }
    benchmark::DoNotOptimize(sink.bytes);
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

} // namespace
