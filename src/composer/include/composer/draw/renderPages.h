#pragma once

#include "base/clock.h"
#include "base/error.h"
#include "composer/forms/formFields.h"
#include "composer/layout/contentStreams.h"
#include "composer/layout/drawnPage.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/resolve/checked.h"
#include "fonts/catalogue.h"
#include "pdf/document.h"

#include <memory>
#include <string>
#include <vector>

namespace pagrino {

// What a composition takes from outside its description.
struct ComposeContext {
  // The layout of the text placeholder %t when the description names none.
  std::string timestampFormat = "%Y-%m-%d %H:%M";
  // The moment that %t prints.
  platform::LocalTime now;
  // The installed fonts a description may name besides the standard fonts; none when null.
  const FontCatalogue* fonts = nullptr;
  // The folder that an image's relative "src" is taken from: the description file's; empty
  // for the current folder.
  std::string imageFolder = {};
  // The layout of date fields when the description names none.
  std::string dateFormat = "%Y-%m-%d";
};

// The drawn pages of a run, one per page number, every font they use, and the warnings of the
// drawing (characters a font cannot show), one line each without a line feed.
struct RenderedPages {
  std::vector<DrawnPage> pages;
  FontMap fm;
  std::vector<std::string> warnings;
  // What the drawing tells of that leaves the text as written (the built-in font drawn from
  // the program's own copy), one line each without a line feed.
  std::vector<std::string> notes;
  // The form fields of every page, in page order, and the index in `pages` of each one's page:
  // they become widgets once the pages are page objects.
  std::vector<FormField> fields;
  std::vector<size_t> fieldPages;
};

// Resolves and draws every page in page-number order, each followed by the continuation pages
// of its tables, which are counted before any page is drawn. With `contents`, a ContentStreams
// for that many pages is made there, each page's content stream text goes there as soon as
// the page is drawn, and the drawn pages keep none. Images become objects of doc, each file
// once; a description with images fails without doc.
[[nodiscard]] Result<RenderedPages> RenderPages(const CheckedDescription& d,
                                                const ComposeContext& ctx,
                                                std::unique_ptr<ContentStreams>* contents = nullptr,
                                                pdf::Document* doc = nullptr);

} // namespace pagrino
