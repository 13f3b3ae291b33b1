#pragma once

#include "base/error.h"
#include "composer/layout/drawnPage.h"
#include "composer/pageFonts/fontResources.h"
#include "composer/resolve/resolvedTable.h"

#include <memory>
#include <vector>

// The drawing of tables: laid out row by row, the part on the table's own page drawn with that
// page and each further part on a continuation page of its own as the rows fill it, so that a
// table of any length holds no more than a page of rows at a time.
namespace pagrino {

// What a page's placeholders print: its number and the number of pages.
struct PrintedNumbers {
  int page = 0;
  int count = 0;
};

class TableRun {
public:
  // Lays the table out up to the end of its part on its own page, whose numbers are own; its
  // n-th continuation page prints continuationBase + n. The cells are drawn with their
  // placeholders as they print on each page, and measured with them as they print on the page
  // being filled but %P as measuredCount: the count that the pages were counted with, so that
  // the drawing cuts the table where the counting did. Installed fonts are opened in docFm.
  [[nodiscard]] static Result<std::unique_ptr<TableRun>> Start(ResolvedTable t, PrintedNumbers own,
                                                               int continuationBase,
                                                               int measuredCount, FontMap& docFm);
  ~TableRun();
  TableRun(const TableRun&) = delete;
  TableRun& operator=(const TableRun&) = delete;

  // Draws the table's part on its own page, which is pageNr as the description numbers it
  // (nothing when not even one row fits below the table's top: it starts on the next page).
  [[nodiscard]] Error drawOwnPage(DrawnPage& p, int pageNr, FontMap& docFm);
  // Whether a further part goes on a continuation page.
  [[nodiscard]] Result<bool> continues();
  // Draws the next part on its continuation page, whose numbers are printed.
  [[nodiscard]] Error drawNext(DrawnPage& p, int pageNr, PrintedNumbers printed, FontMap& docFm);

  // Lays the rest of the table out without drawing it and gives the number of continuation
  // pages it takes in all.
  [[nodiscard]] Result<int> countPages();

private:
  struct Impl;
  explicit TableRun(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The tables of a page that go on to continuation pages, for the caller to draw those pages.
struct TableContinuations {
  int measuredCount = 0;   // what %P in cells was measured as when the pages were counted
  std::vector<int> counts; // the continuation pages of each table the page shows, as counted
  std::vector<std::unique_ptr<TableRun>> runs; // in the order of the page's tables
};

// Draws each table's part on its page p, pageNr as the description numbers it, printed as its
// placeholders print it. The tables that go on past it are handed to continuing; without it (a
// region's part) a table that does not fit its area fails. The tables move into the drawing.
[[nodiscard]] Error DrawTables(std::vector<ResolvedTable>& tables, int pageNr,
                               PrintedNumbers printed, DrawnPage& p, FontMap& docFm,
                               TableContinuations* continuing);

} // namespace pagrino
