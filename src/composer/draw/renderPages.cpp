#include "composer/draw/renderPages.h"

#include "composer/draw/drawPage.h"
#include "composer/draw/drawTables.h"
#include "composer/messages.h"
#include "composer/resolve/resolvedPage.h"

#include <algorithm>
#include <map>

namespace pagrino {
namespace {

bool showsTables(const CheckedPage& p) {
  return std::any_of(p.content.tableList.begin(), p.content.tableList.end(),
                     [](const CheckedTable& t) { return !t.Hide; });
}

// The continuation pages of each shown table, by page number, as counted.
using TableCounts = std::map<int, std::vector<int>>;

// Whether a cell's %P is measured with the count it prints: only when the count is known.
bool cellsPrintPlaceholders(const std::vector<ResolvedTable>& tables) {
  return std::any_of(tables.begin(), tables.end(), [](const ResolvedTable& t) {
    return (t.Head && t.Head->placeholders) || (t.Body && t.Body->placeholders);
  });
}

// Counts the continuation pages of every page's tables by laying them out without drawing,
// and gives the resolver the pages' numbers by them; returns the count that the cells' %P is
// measured as. A cell's %P changes the count only through the width of its digits: the count
// is taken again with the count found until the two agree (a few rounds at most).
Result<int> countTablePages(const CheckedDescription& d, PageResolver& resolver, FontMap& fm,
                            TableCounts& counts) {
  int measured = d.pageCount;
  if (std::none_of(d.pages.begin(), d.pages.end(), showsTables)) {
    return measured;
  }
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    counts.clear();
    std::vector<int> after(static_cast<size_t>(d.pageCount), 0);
    int before = 0; // the continuation pages before the page
    bool placeholders = false;
    for (const CheckedPage& p : d.pages) {
      if (!showsTables(p)) {
        continue;
      }
      Result<std::vector<ResolvedTable>> tables = resolver.tables(p.number);
      if (!tables.ok()) {
        return tables.error();
      }
      placeholders = placeholders || cellsPrintPlaceholders(*tables);
      const int printed = p.number + before;
      std::vector<int>& mine = counts[p.number];
      int base = printed;
      for (ResolvedTable& t : *tables) {
        Result<std::unique_ptr<TableRun>> run =
            TableRun::Start(std::move(t), PrintedNumbers{printed, measured}, base, measured, fm);
        if (!run.ok()) {
          return run.error();
        }
        Result<int> n = (*run)->countPages();
        if (!n.ok()) {
          return n.error();
        }
        mine.push_back(*n);
        base += *n;
      }
      after[static_cast<size_t>(p.number - 1)] = base - printed;
      before += base - printed;
    }
    resolver.setContinuations(std::move(after));
    const int count = resolver.printedCount();
    if (!placeholders || count == measured) {
      break;
    }
    if (round + 1 < kRounds) {
      measured = count;
    }
  }
  return measured;
}

// Hands a drawn page on: its warnings and notes to the run's, its text to contents.
void emit(DrawnPage p, RenderedPages& out, ContentStreams* contents) {
  for (std::string& w : p.Warnings) {
    out.warnings.push_back(std::move(w));
  }
  p.Warnings.clear();
  for (std::string& n : p.Notes) {
    out.notes.push_back(std::move(n));
  }
  p.Notes.clear();
  if (contents != nullptr) {
    contents->drawn(std::move(p.Buf));
  }
  out.pages.push_back(std::move(p));
}

} // namespace

Result<RenderedPages> RenderPages(const CheckedDescription& d, const ComposeContext& ctx,
                                  std::unique_ptr<ContentStreams>* contents, pdf::Document* doc) {
  PageResolver resolver(d, ctx.now, ctx.fonts);
  RunImages images{doc, ctx.imageFolder, {}};
  RenderedPages out;
  // Tables that do not fit below their place go on to pages of their own after their page.
  // They are counted before anything is drawn, so that %P and the numbers of the pages after
  // them are right from the first page on.
  TableCounts counts;
  Result<int> measured = countTablePages(d, resolver, out.fm, counts);
  if (!measured.ok()) {
    return measured.error();
  }
  const auto total = static_cast<size_t>(resolver.printedCount());
  ContentStreams* streams = nullptr;
  if (contents != nullptr) {
    *contents = std::make_unique<ContentStreams>(total);
    streams = contents->get();
  }
  out.pages.reserve(total);
  for (int nr = 1; nr <= resolver.pageCount(); ++nr) {
    Result<ResolvedPage> resolved = resolver.page(nr);
    if (!resolved.ok()) {
      return resolved.error();
    }
    for (FormField& f : resolved->form.fields) {
      out.fields.push_back(std::move(f));
      out.fieldPages.push_back(out.pages.size());
    }
    auto counted = counts.find(nr);
    if (counted == counts.end()) {
      Result<DrawnPage> p = DrawPage(std::move(*resolved), out.fm, &images);
      if (!p.ok()) {
        return p.error();
      }
      emit(std::move(*p), out, streams);
      continue;
    }
    // The frame that the page's continuation pages repeat.
    Result<ResolvedPage> frame = resolver.continuation(*resolved, 0);
    if (!frame.ok()) {
      return frame.error();
    }
    TableContinuations continuing{*measured, counted->second, {}};
    Result<DrawnPage> p = DrawPage(std::move(*resolved), out.fm, &images, &continuing);
    if (!p.ok()) {
      return p.error();
    }
    emit(std::move(*p), out, streams);
    int k = 0;
    for (std::unique_ptr<TableRun>& run : continuing.runs) {
      while (true) {
        Result<bool> more = run->continues();
        if (!more.ok()) {
          return more.error();
        }
        if (!*more) {
          break;
        }
        Result<ResolvedPage> next = resolver.continuation(*frame, ++k);
        if (!next.ok()) {
          return next.error();
        }
        Result<DrawnPage> cp = DrawContinuationPage(std::move(*next), *run, out.fm);
        if (!cp.ok()) {
          return cp.error();
        }
        emit(std::move(*cp), out, streams);
      }
      run.reset(); // its rows go before the next table's pages
    }
    int planned = 0;
    for (int c : counted->second) {
      planned += c;
    }
    if (k != planned) {
      return msg::TablePagesMiscounted(nr, planned, k);
    }
  }
  return out;
}

} // namespace pagrino
