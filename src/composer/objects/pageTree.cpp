#include "composer/objects/pageTree.h"

#include "composer/messages.h"
#include "pdf/flate.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace pagrino {

Result<pdf::Ref> AddFlateStream(pdf::Document& doc, std::string_view bytes) {
  Result<std::string> data = pdf::Deflate(bytes);
  if (!data.ok()) {
    return data.error();
  }
  return doc.add(pdf::Stream{pdf::Dict{{"Filter", pdf::Name{"FlateDecode"}}}, std::move(*data)});
}

namespace {

// The compressed content streams of the drawn pages. With enough pages a second thread works
// ahead through them while the caller's thread makes the page objects in order; each page is
// compressed by whichever thread claims it first, so neither waits for long, and the bytes are
// the same whichever thread made them.
class ContentStreams {
public:
  explicit ContentStreams(const std::vector<DrawnPage>& pages)
      : pages_(pages), state_(std::make_unique<std::atomic<uint8_t>[]>(pages.size())),
        data_(pages.size()), errors_(pages.size()) {
    if (pages.size() >= kThreadFrom) {
      try {
        worker_ = std::thread([this] { work(); });
      } catch (const std::system_error&) {
        // Without a second thread the caller's thread compresses every page itself.
      }
    }
  }
  ~ContentStreams() {
    stop_.store(true);
    if (worker_.joinable()) {
      worker_.join();
    }
  }
  ContentStreams(const ContentStreams&) = delete;
  ContentStreams& operator=(const ContentStreams&) = delete;

  // Page i's compressed stream; the pages are taken in order, each once.
  Result<std::string> take(size_t i) {
    while (!compress(i) && state_[i].load() != kDone) {
      // The worker has it: compress a page further on meanwhile, or, with none left, wait.
      if (!compressNext()) {
        for (uint8_t s = state_[i].load(); s != kDone; s = state_[i].load()) {
          state_[i].wait(s);
        }
      }
    }
    if (errors_[i]) {
      return errors_[i];
    }
    return std::move(data_[i]);
  }

private:
  static constexpr size_t kThreadFrom = 16;
  static constexpr uint8_t kFree = 0, kBusy = 1, kDone = 2;

  // Compresses page i unless another thread has claimed it; false when it had.
  bool compress(size_t i) {
    uint8_t expected = kFree;
    if (!state_[i].compare_exchange_strong(expected, kBusy)) {
      return false;
    }
    Result<std::string> z = pdf::Deflate(pages_[i].Buf);
    if (z.ok()) {
      data_[i] = std::move(*z);
    } else {
      errors_[i] = z.error();
    }
    state_[i].store(kDone);
    state_[i].notify_all();
    return true;
  }

  // Claims the next page that no thread has taken yet and compresses it; false when none is
  // left.
  bool compressNext() {
    for (size_t i = next_.fetch_add(1); i < pages_.size(); i = next_.fetch_add(1)) {
      if (compress(i)) {
        return true;
      }
    }
    return false;
  }

  void work() {
    while (!stop_.load(std::memory_order_relaxed) && compressNext()) {
    }
  }

  const std::vector<DrawnPage>& pages_;
  std::unique_ptr<std::atomic<uint8_t>[]> state_;
  std::vector<std::string> data_;
  std::vector<Error> errors_;
  std::atomic<size_t> next_{0}; // the pages before it are claimed or were skipped
  std::atomic<bool> stop_{false};
  std::thread worker_;
};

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
  if (!fonts.empty()) {
    pageDict.set("Resources", pdf::Dict{{"Font", std::move(fonts)}});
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
  const pdf::Ref rootRef = doc.pageTreeRoot();
  ContentStreams contents(pages);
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
