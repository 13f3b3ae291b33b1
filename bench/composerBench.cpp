// The composer's per-page work at the scale of a 10,000-page description: laying out the
// cover sheet's four-line text box and turning the drawn pages into page objects.
#include "composer/create/pageTree.h"
#include "composer/font/font.h"
#include "composer/text/text.h"
#include "output/pdf/flate.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace pagrino;

constexpr int kPages = 10000;
const Rectangle kArea = Rect(70, 70, 525, 772);
const char kValue[] = "Page %p line 1\\nLine 2\\nLine 3\\nLine 4";

TextDescriptor descriptor(int pageNr, FontMap& pageFm, FontMap& docFm) {
  TextDescriptor td;
  td.Text = Text(kValue, "", pageNr, kPages);
  td.FontName = "Helvetica";
  td.FontKey = idForFontName("Helvetica", "", pageFm, docFm, pageNr);
  td.FontSize = 14;
  td.Dy = 200;
  return td;
}

void BM_LayoutFourLines(benchmark::State& state) {
  pdf::Document doc = pdf::Document::skeleton(Configuration{});
  FontMap docFm;
  std::string buf;
  for (auto _ : state) {
    for (int i = 1; i <= kPages; ++i) {
      FontMap pageFm;
      buf.clear();
      Result<Rectangle> r =
          WriteMultiLineAnchored(doc, buf, kArea, Anchor::Left, descriptor(i, pageFm, docFm));
      if (!r.ok()) {
        state.SkipWithError(r.error().message().c_str());
        return;
      }
      benchmark::DoNotOptimize(buf.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_LayoutFourLines)->Unit(benchmark::kMillisecond);

void BM_UpdatePageTree(benchmark::State& state) {
  // One drawn page as the page loop leaves it; every page a copy with its own page number.
  for (auto _ : state) {
    state.PauseTiming();
    pdf::Document doc = pdf::Document::skeleton(Configuration{});
    FontMap docFm;
    std::vector<std::optional<Page>> pages;
    pages.reserve(kPages);
    for (int i = 1; i <= kPages; ++i) {
      Page p;
      p.MediaBox = Rect(0, 0, 595, 842);
      p.CropBox = Rect(10, 10, 585, 832);
      Result<Rectangle> r = WriteMultiLineAnchored(doc, p.Buf, kArea, Anchor::Left,
                                                   descriptor(i, p.Fm, docFm));
      if (!r.ok()) {
        state.SkipWithError(r.error().message().c_str());
        return;
      }
      pages.emplace_back(std::move(p));
    }
    state.ResumeTiming();

    Result<std::vector<pdf::Object>> r = UpdatePageTree(doc, pages, docFm);
    if (!r.ok()) {
      state.SkipWithError(r.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_UpdatePageTree)->Unit(benchmark::kMillisecond);

// The share of the above that compressing the content streams takes.
void BM_DeflateContentStreams(benchmark::State& state) {
  pdf::Document doc = pdf::Document::skeleton(Configuration{});
  FontMap docFm, pageFm;
  std::string buf;
  if (!WriteMultiLineAnchored(doc, buf, kArea, Anchor::Left, descriptor(1, pageFm, docFm)).ok()) {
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

} // namespace
