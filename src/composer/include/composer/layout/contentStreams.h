#pragma once

#include "base/error.h"
#include "pdf/deflateWorker.h"

#include <cstddef>
#include <string>

namespace pagrino {

// The compressed content streams of a document's pages. The text of each page is handed over
// as soon as the page is drawn; with enough pages a second thread compresses them while the
// caller's thread draws the pages after it and then makes the page objects in order.
class ContentStreams {
public:
  // For a document of `count` pages.
  explicit ContentStreams(size_t count);

  // The next page is drawn and this is its content stream text; pages come in order.
  void drawn(std::string text);
  // How many pages have been handed over.
  [[nodiscard]] size_t count() const { return worker_.count(); }
  // Page i's compressed stream, once it is drawn; each page is taken once.
  Result<std::string> take(size_t i);

private:
  pdf::DeflateWorker worker_;
};

} // namespace pagrino
