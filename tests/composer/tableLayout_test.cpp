#include "composer/layout/tableLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pagrino {
namespace {

// Every line of a cell's value is 10 points high, whatever the width.
double tenPerLine(const TableCell& c, double) {
  // An empty value still counts as one line, 10 points, and "a\nb" as two, 20 points.
  return 10.0 * static_cast<double>(1 + std::count(c.Value.begin(), c.Value.end(), '\n'));
}

TableCell cell(std::string v, int colSpan = 1, int rowSpan = 1) {
  TableCell c;
  c.Value = std::move(v);
  c.ColSpan = colSpan;
  c.RowSpan = rowSpan;
  return c;
}

// Three equal columns of 300 / 3 = 100 points, with neither border nor padding set, so a row is
// exactly as high as its text. AvailableWidth is the limit that Width is checked against.
TableSpec spec3() {
  TableSpec s;
  s.Cols = {1, 1, 1};
  s.Width = 300;
  s.AvailableWidth = 455;
  s.FirstPageHeight = 700;
  s.PageHeight = 700;
  return s;
}

// An empty error means success. After a failure the slices collected up to then are still there.
struct Laid {
  std::vector<TableSlice> slices;
  std::string error;
};

// Lays the rows out one by one and collects every slice, or stops at the first failure.
Laid lay(TableSpec spec, std::vector<TableRow> rows, MeasureCell measure = tenPerLine) {
  Laid run;
  // The spec is a copy owned by this function, so moving it on leaves the caller's untouched;
  // several tests change their spec and lay it out again.
  auto t = TableLayout::Start(std::move(spec), std::move(measure));
  if (!t.ok()) {
    run.error = t.error().message();
    return run;
  }
  for (TableRow& r : rows) {
    auto out = t->AddRow(std::move(r));
    if (!out.ok()) {
      run.error = out.error().message();
      return run;
    }
    for (TableSlice& s : *out) {
      run.slices.push_back(std::move(s));
    }
  }
  // The last page comes only from here, since AddRow cannot know that no more rows follow. A row
  // span that reaches past the last row is likewise found out at this point.
  auto out = t->Finish();
  if (!out.ok()) {
    run.error = out.error().message();
    return run;
  }
  for (TableSlice& s : *out) {
    run.slices.push_back(std::move(s));
  }
  return run;
}

std::vector<TableRow> bodyRows(int n) {
  std::vector<TableRow> rows;
  for (int i = 0; i < n; ++i) {
    // One cell a row is enough: the layout fills the other columns itself.
    rows.push_back({cell("r" + std::to_string(i + 1))});
  }
  return rows;
}

TEST(TableColumnWidths, SharesTheWidthLessTheOutlineByWeight) {
  struct Case {
    std::vector<double> cols;
    double width;
    double border;
    std::vector<double> want;
  };
  // A column gets (width - border) * weight / sum of weights. With 402 points, a border of 2 and
  // weights 1, 2, 1, the 400 left give 100, 200, 100. The weights need not add up to 1: a single
  // weight of 3 takes the full width.
  const Case cases[] = {
      {{1, 2, 1}, 400, 0, {100, 200, 100}},
      {{1, 2, 1}, 402, 2, {100, 200, 100}},
      {{0.5, 0.5}, 100, 1, {49.5, 49.5}},
      {{3}, 455, 0, {455}},
  };
  for (const Case& c : cases) {
    TableSpec s;
    s.Cols = c.cols;
    s.Width = c.width;
    s.AvailableWidth = 455;
    s.Border.Width = c.border;
    auto w = TableColumnWidths(s);
    ASSERT_TRUE(w.ok()) << w.error().message();
    EXPECT_EQ(*w, c.want);
  }
}

TEST(TableLayout, RowIsAsTallAsItsTallestCellWithPaddingAndBorder) {
  TableSpec s = spec3();
  s.Border.Width = 2;
  // The first and third values add to the height, the second and fourth are taken from the width.
  // Four different numbers make a mix-up show.
  s.Padding = {1, 3, 2, 4};
  std::vector<double> widths;
  auto measure = [&](const TableCell& c, double w) {
    widths.push_back(w);
    return tenPerLine(c, w);
  };
  Laid r = lay(s, {{cell("a"), cell("b\nb\nb"), cell("c\nc")}, {cell("d", 3)}}, measure);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.slices.size(), 1U);
  const TableSlice& t = r.slices[0];
  ASSERT_EQ(t.Rows.size(), 2U);
  EXPECT_EQ(t.Rows[0].Height, 30 + 1 + 2 + 2);
  EXPECT_EQ(t.Rows[1].Height, 10 + 1 + 2 + 2);
  // The row heights already hold one border each; the extra 2 is half the outline above the first
  // row and half below the last.
  EXPECT_EQ(t.Height, 35 + 15 + 2);
  // The text width: the columns (298 / 3 each) less the border and the left and right padding.
  const double col = 298.0 / 3;
  // Widths come in the order of measuring, left to right and row by row. The last cell spans three
  // columns but loses padding and border once only, so it gets 298 - 9 = 289 rather than three
  // times col - 9.
  const double want[] = {col - 9, col - 9, col - 9, 298 - 9};
  ASSERT_EQ(widths.size(), 4U);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(widths[i], want[i]) << i;
  }
  ASSERT_EQ(t.Cells.size(), 4U);
  // X is half the outline plus the first column. The box is the full cell, with padding and border
  // inside it.
  EXPECT_EQ(t.Cells[1].Box, (TableBox{1 + col, 1, col, 35}));
  const TableBox& d = t.Cells[3].Box;
  EXPECT_EQ(d.X, 1);
  EXPECT_EQ(d.Top, 36);
  EXPECT_DOUBLE_EQ(d.Width, 298);
  EXPECT_EQ(d.Height, 15);
  EXPECT_EQ(t.Cells[1].TextHeight, 30);
}

TEST(TableLayout, RowSpanSharesItsRowsAndTheLastGrows) {
  // Two spans ending on different rows: the first makes row 2 grow, the second sees that and
  // makes row 3 grow only by what is still missing.
  Laid r = lay(spec3(), {
                            {cell("A\nA\nA\nA\nA", 1, 2), cell("b"), cell("c")},
                            {cell("B\nB\nB\nB\nB\nB", 1, 2), cell("d")},
                            {cell("e")},
                        });
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.slices.size(), 1U);
  const TableSlice& t = r.slices[0];
  ASSERT_EQ(t.Rows.size(), 3U);
  // The span A does not raise the row it starts in: b and c alone make this 10. What A lacks goes
  // to its last row, and that must be settled before B is reckoned, as B counts row 2 at its grown
  // height of 40.
  EXPECT_EQ(t.Rows[0].Height, 10);
  EXPECT_EQ(t.Rows[1].Height, 40); // A needs 50 over rows 1 and 2
  EXPECT_EQ(t.Rows[2].Height, 20); // B needs 60 over rows 2 and 3
  // Cells by place: A, b, c; B (column 1, below b), d; e (column 0), an empty one in column 2.
  ASSERT_EQ(t.Cells.size(), 7U);
  EXPECT_EQ(t.Cells[0].Box, (TableBox{0, 0, 100, 50}));
  // B is written first in its row, yet lands in column 1 because A still covers column 0.
  EXPECT_EQ(t.Cells[3].Col, 1);
  EXPECT_EQ(t.Cells[3].Box, (TableBox{100, 10, 100, 60}));
  EXPECT_EQ(t.Cells[4].Col, 2);
  // A has ended, so column 0 is free again.
  EXPECT_EQ(t.Cells[5].Col, 0);
  EXPECT_EQ(t.Cells[5].Box, (TableBox{0, 50, 100, 20}));
}

TEST(TableLayout, ShortRowsGetEmptyCellsSoTheGridIsWhole) {
  Laid r = lay(spec3(), {{cell("a")}, {cell("b", 1, 2), cell("c")}, {cell("d")}});
  ASSERT_EQ(r.error, "");
  const TableSlice& t = r.slices.at(0);
  std::vector<std::pair<size_t, int>> places;
  for (const PlacedCell& c : t.Cells) {
    places.emplace_back(c.Row, c.Col);
  }
  // Places are zero-based row and column. There is no {2, 0}, because b reaches down into it, and
  // d therefore goes to column 1.
  const std::vector<std::pair<size_t, int>> want = {{0, 0}, {0, 1}, {0, 2}, {1, 0},
                                                    {1, 1}, {1, 2}, {2, 1}, {2, 2}};
  EXPECT_EQ(places, want);
  EXPECT_EQ(t.Cells[1].Cell.Value, "");
}

struct Split {
  int page;
  std::vector<std::string> rows; // "h1" for header row 1, "3" for body row 3
};

std::vector<Split> splits(const Laid& r) {
  std::vector<Split> out;
  for (const TableSlice& s : r.slices) {
    Split sp{s.Page, {}};
    for (const TableSliceRow& row : s.Rows) {
      // Index counts from 0 through the whole table, not within a slice, so a body row keeps its
      // number on later pages. Header rows have a count of their own.
      sp.rows.push_back(row.Header ? "h" + std::to_string(row.Index + 1)
                                   : std::to_string(row.Index + 1));
    }
    out.push_back(sp);
  }
  return out;
}

void expectSplits(const Laid& r, const std::vector<Split>& want) {
  ASSERT_EQ(r.error, "");
  std::vector<Split> got = splits(r);
  // An ASSERT here leaves only this helper, and the calling test runs on. It does keep the loop
  // below from reading past a shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].page, want[i].page) << "slice " << i;
    EXPECT_EQ(got[i].rows, want[i].rows) << "slice " << i;
  }
}

TEST(TableLayout, SplitsIntoPagesWithTheHeaderRepeated) {
  // Rows of 10 points: the first page holds 45 points below the table's top (the header and
  // three rows), the others 50, which the header and four rows fill exactly.
  TableSpec s = spec3();
  s.Header = {{cell("H")}};
  s.Repeat = true;
  s.FirstPageHeight = 45;
  s.PageHeight = 50;
  Laid r = lay(s, bodyRows(10));
  expectSplits(
      r,
      {{0, {"h1", "1", "2", "3"}}, {1, {"h1", "4", "5", "6", "7"}}, {2, {"h1", "8", "9", "10"}}});
  // The repeated header is part of the slice's height: 10 + 4 * 10.
  EXPECT_EQ(r.slices[1].Height, 50);
  EXPECT_EQ(r.slices[1].Cells[0].Cell.Value, "H");

  // Without the repeat, the 10 points the header took go to a fifth body row on later pages.
  s.Repeat = false;
  expectSplits(lay(s, bodyRows(10)),
               {{0, {"h1", "1", "2", "3"}}, {1, {"4", "5", "6", "7", "8"}}, {2, {"9", "10"}}});
}

TEST(TableLayout, RowsTiedByASpanStayOnOnePage) {
  TableSpec s = spec3();
  s.Header = {{cell("H")}};
  s.Repeat = true;
  s.FirstPageHeight = 45;
  s.PageHeight = 50;
  std::vector<TableRow> rows = bodyRows(6);
  // Rows 3 and 4, 20 points with the span, which row 3 alone does not fill: row 4 grows.
  rows[2] = {cell("tied\ntied", 1, 2)};
  // After the header and two rows, 15 of the 45 points are left. The tied pair needs 20, so both
  // rows move on, and the next page is filled exactly: 10 + 20 + 10 + 10.
  Laid r = lay(s, std::move(rows));
  expectSplits(r, {{0, {"h1", "1", "2"}}, {1, {"h1", "3", "4", "5", "6"}}});
  // The span's box in the continuation: below the header, over two rows.
  const auto& cells = r.slices.at(1).Cells;
  auto tied = std::find_if(cells.begin(), cells.end(),
                           [](const PlacedCell& c) { return c.Cell.RowSpan == 2; });
  ASSERT_NE(tied, cells.end());
  // Row 3 is 0 high, as its only written cell is the span, and row 4 carries all 20 points.
  EXPECT_EQ(tied->Box, (TableBox{0, 10, 100, 20}));
}

TEST(TableLayout, TableStartsOnTheNextPageWhenNothingFitsBelowIt) {
  TableSpec s = spec3();
  s.Header = {{cell("H")}};
  s.FirstPageHeight = 15;
  s.PageHeight = 50;
  // The header alone would fit into 15 points, but not together with a body row, so it is not left
  // behind by itself. No slice is made for page 0; the first one carries page number 1.
  expectSplits(lay(s, bodyRows(5)), {{1, {"h1", "1", "2", "3", "4"}}, {2, {"5"}}});
  // A table without body rows still shows its header, on its own page when it fits there.
  s.FirstPageHeight = 5;
  expectSplits(lay(s, {}), {{1, {"h1"}}});
  s.FirstPageHeight = 30;
  expectSplits(lay(s, {}), {{0, {"h1"}}});
}

TEST(TableLayout, HandsBackEachSliceAsSoonAsItIsFull) {
  TableSpec s = spec3();
  s.FirstPageHeight = 30;
  s.PageHeight = 30;
  auto t = TableLayout::Start(s, tenPerLine);
  ASSERT_TRUE(t.ok());
  std::vector<size_t> handed;
  for (TableRow& row : bodyRows(7)) {
    auto out = t->AddRow(std::move(row));
    ASSERT_TRUE(out.ok());
    handed.push_back(out->size());
    // Rows that were handed back are dropped, so what is held stays within one page of three rows,
    // however long the table.
    EXPECT_LE(t->HeldRows(), 3U);
  }
  // Rows 4 and 7 find the page full: each hands back the slice before it.
  EXPECT_EQ(handed, (std::vector<size_t>{0, 0, 0, 1, 0, 0, 1}));
  auto last = t->Finish();
  ASSERT_TRUE(last.ok());
  // Row 7 is still held, alone on the third page, which has number 2.
  ASSERT_EQ(last->size(), 1U);
  EXPECT_EQ((*last)[0].Page, 2);
  EXPECT_EQ((*last)[0].Rows.size(), 1U);
}

TEST(TableLayout, ChecksWithClearMessages) {
  struct Case {
    const char* what;
    TableSpec spec;
    std::vector<TableRow> rows;
    std::string want;
  };
  TableSpec base = spec3();
  // Copies the base spec and changes one thing, so that each case can fail for a single reason.
  auto with = [&](auto change) {
    TableSpec s = base;
    change(s);
    return s;
  };
  // The number of lines does not count here: "a\nb" is 10 points high, like every value but
  // "tall".
  auto tall = [](const TableCell& c, double) { return c.Value == "tall" ? 800.0 : 10.0; };
  // Messages count rows, columns and cells from 1, and a cell goes by its place among those
  // written, not by its column. In "span over a span", c starts in the free column 1 and would run
  // into column 2, which b holds from above. In the padding case 60 + 40 uses up the whole
  // 100-point column: a text width of 0 is already too narrow.
  const Case cases[] = {
      {"no columns",
       with([](TableSpec& s) { s.Cols.clear(); }),
       {},
       "pagrino: table has no columns"},
      {"zero weight",
       with([](TableSpec& s) {
         s.Cols = {1, 0, 1};
       }),
       {},
       "pagrino: table column 2 has weight 0: column weights must be positive"},
      {"negative weight",
       with([](TableSpec& s) { s.Cols = {-1.5}; }),
       {},
       "pagrino: table column 1 has weight -1.5: column weights must be positive"},
      {"too wide",
       with([](TableSpec& s) { s.Width = 455.5; }),
       {},
       "pagrino: table width 455.50 is wider than its content box (455.00 from the table's "
       "position)"},
      {"no width",
       with([](TableSpec& s) { s.Width = 0; }),
       {},
       "pagrino: table width 0.00 must be positive"},
      {"more cells",
       base,
       {{cell("a"), cell("b"), cell("c"), cell("d")}},
       "pagrino: table row 1 has more cells than the table's 3 columns"},
      {"more cells counting a column span",
       base,
       {{cell("a")}, {cell("a", 2), cell("b"), cell("c")}},
       "pagrino: table row 2 has more cells than the table's 3 columns"},
      {"more cells counting a row span",
       base,
       {{cell("a", 1, 2)}, {cell("b"), cell("c"), cell("d")}},
       "pagrino: table row 2 has more cells than the table's 3 columns"},
      {"column span past the edge",
       base,
       {{cell("a"), cell("b", 3)}},
       "pagrino: table row 1, cell 2: its span runs past the table's edge"},
      {"row span past the last row",
       base,
       {{cell("a")}, {cell("b"), cell("c", 1, 3)}, {cell("d")}},
       "pagrino: table row 2, cell 2: its span runs past the table's edge"},
      {"row span past the header",
       with([](TableSpec& s) { s.Header = {{cell("H", 1, 2)}}; }),
       {},
       "pagrino: table header row 1, cell 1: its span runs past the table's edge"},
      {"span over a span",
       base,
       {{cell("a"), cell("b", 1, 2)}, {cell("c", 2)}},
       "pagrino: table row 2, cell 1: its span runs over another span"},
      {"span of 0",
       base,
       {{cell("a"), cell("b", 0)}},
       "pagrino: table row 1, cell 2: a span must be at least 1"},
      {"padding wider than the column",
       with([](TableSpec& s) {
         s.Padding = {0, 60, 0, 40};
       }),
       {{cell("a")}},
       "pagrino: table row 1, cell 1: the cell is too narrow for its padding and border"},
  };
  // The error may come from Start, AddRow or Finish; lay reports the first one whichever it was,
  // so the cases need not say.
  for (const Case& c : cases) {
    EXPECT_EQ(lay(c.spec, c.rows).error, c.want) << c.what;
  }

  struct TallCase {
    const char* what;
    TableSpec spec;
    std::vector<TableRow> rows;
    std::string want;
  };
  // A repeated header takes its height from what a row may have: a page of 805 less 10 leaves 795,
  // too little for 800. For tied rows the heights are added up: 10 + 10 + 800 = 820.
  const TallCase tallCases[] = {
      {"a row",
       base,
       {{cell("a")}, {cell("b")}, {cell("tall")}},
       "pagrino: table row 3 is taller than a page (800.00 > 700.00)"},
      {"a row below a repeated header",
       with([&](TableSpec& s) {
         s.Header = {{cell("H")}};
         s.Repeat = true;
         s.PageHeight = 805;
       }),
       {{cell("tall")}},
       "pagrino: table row 1 is taller than a page (800.00 > 795.00)"},
      {"rows tied by a span",
       with([](TableSpec& s) {
         s.Cols = {1, 1};
       }),
       {{cell("a")}, {cell("b", 1, 3), cell("a\nb")}, {cell("c")}, {cell("tall")}},
       "pagrino: table rows 2 to 4, tied by a row span, are taller than a page (820.00 > "
       "700.00)"},
      {"the header",
       with([](TableSpec& s) { s.Header = {{cell("tall")}}; }),
       {},
       "pagrino: table header is taller than a page (800.00 > 700.00)"},
  };
  for (const TallCase& c : tallCases) {
    EXPECT_EQ(lay(c.spec, c.rows, tall).error, c.want) << c.what;
  }
}

TEST(TableLayout, RunawaySpanFailsOnceItOutgrowsAPage) {
  // A span over a million rows fails when its rows pass a page, not after a million rows.
  auto t = TableLayout::Start(spec3(), tenPerLine);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE(t->AddRow({cell("a", 1, 1000000)}).ok());
  int rows = 1;
  std::string error;
  // The bound ends the loop if no error comes; the count then fails the check below.
  while (rows < 1000) {
    auto out = t->AddRow({cell("b")});
    ++rows;
    if (!out.ok()) {
      error = out.error().message();
      break;
    }
  }
  // At row 71 the other 70 rows make 700, which still fits; row 72 brings 710.
  EXPECT_EQ(rows, 72); // the span's own row is 0 high: it gives its height to the others
  EXPECT_EQ(error, "pagrino: table rows 1 to 72, tied by a row span, are taller than a page "
                   "(710.00 > 700.00)");
  // The failure sticks.
  EXPECT_EQ(t->Finish().error().message(), error);
}

// What the draw callback was given: area is the cell's inside, block the part of it that the text
// takes up.
struct Drawn {
  std::string value;
  Rectangle area;
  Rectangle block;
};

TEST(DrawTableSlice, WritesFillsTextAndGridInOrder) {
  TableSpec s;
  s.Cols = {1, 1};
  s.Width = 100;
  s.AvailableWidth = 455;
  s.Padding = {2, 2, 2, 2};
  s.Border = {1, SimpleColor{0, 0, 1}};
  s.FirstPageHeight = s.PageHeight = 700;
  s.BgCol = SimpleColor{1, 1, 1};
  s.HeaderBgCol = SimpleColor{0.5f, 0.5f, 0.5f};
  s.AltCol = SimpleColor{0.9f, 0.9f, 0.9f};
  s.Header = {{cell("H1"), cell("H2")}};
  TableCell d = cell("d");
  // This cell lies in the second body row, which gets the alternate colour, so its own colour has
  // to be painted after the stripe.
  d.BgCol = Red;
  Laid r = lay(s, {{cell("a"), cell("b")}, {cell("c"), d}});
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.slices.size(), 1U);

  std::string buf;
  std::vector<Drawn> drawn;
  Error e = DrawTableSlice(buf, s, r.slices[0], 50, 700,
                           [&](const TableCell& c, const Rectangle& area, const Rectangle& block) {
                             // The marks go into the same buffer as the operators, which shows
                             // where the text falls between fills and lines.
                             buf += "[" + c.Value + "] ";
                             drawn.push_back({c.Value, area, block});
                             return Error();
                           });
  ASSERT_FALSE(e) << e.message();
  // Later paint covers earlier: table, header, stripe, cell, text, grid, outline. Everything
  // starts half a border inside the position, at 50.5 and 699.5. A row is 10 + 4 of padding + 1 of
  // border = 15, so three rows end at 654.5. The header is not counted for the stripes.
  EXPECT_EQ(buf, "q 1.00 1.00 1.00 rg 50.50 654.50 99.00 45.00 re f Q "
                 "q 0.50 0.50 0.50 rg 50.50 684.50 99.00 15.00 re f Q "
                 "q 0.90 0.90 0.90 rg 50.50 654.50 99.00 15.00 re f Q "
                 "q 1.00 0.00 0.00 rg 100.00 654.50 49.50 15.00 re f Q "
                 "[H1] [H2] [a] [b] [c] [d] "
                 "q 1.00 w 0.00 0.00 1.00 RG "
                 "100.00 699.50 m 100.00 654.50 l "
                 "50.50 684.50 m 149.50 684.50 l 50.50 669.50 m 149.50 669.50 l S Q "
                 "q 1.00 w 0.00 0.00 1.00 RG 50.50 654.50 99.00 45.00 re s Q ");
  ASSERT_EQ(drawn.size(), 6U);
  EXPECT_EQ(drawn[2].area, Rect(53, 672, 97.5, 682)); // "a": its box less 0.5 and 2
  // The text is as high as the room for it, so the two rectangles agree; a lower text would give a
  // smaller block.
  EXPECT_EQ(drawn[2].block, drawn[2].area);

  // Without a border no line is drawn, and no fills without colours.
  s.Border.Width = 0;
  s.BgCol = s.HeaderBgCol = s.AltCol = std::nullopt;
  // Laid out anew, because widths and heights in the old slice still hold the border.
  r = lay(s, {{cell("a"), cell("b")}});
  buf.clear();
  ASSERT_FALSE(
      DrawTableSlice(buf, s, r.slices.at(0), 50, 700,
                     [](const TableCell&, const Rectangle&, const Rectangle&) { return Error(); }));
  EXPECT_EQ(buf, "");
}

// The cells' edges that meet on one line are one line, broken where a span covers it; the
// stripes of the alternate rows are one path.
TEST(DrawTableSlice, JoinsGridLinesAndStripes) {
  TableSpec s;
  s.Cols = {1, 1};
  s.Width = 101;
  s.AvailableWidth = 455;
  s.Border = {1, Black};
  s.FirstPageHeight = s.PageHeight = 700;
  s.AltCol = SimpleColor{0.5f, 0.5f, 0.5f};
  // Columns are (101 - 1) / 2 = 50 wide. The row spanning both columns interrupts the middle line
  // between 88.5 and 77.5. The last row has one written cell, but the empty one filled in beside
  // it carries the line on down to 55.5.
  Laid r = lay(s, {{cell("a"), cell("b")}, {cell("c", 2)}, {cell("e"), cell("f")}, {cell("g")}});
  ASSERT_EQ(r.error, "");
  std::string buf;
  ASSERT_FALSE(
      DrawTableSlice(buf, s, r.slices.at(0), 0, 100,
                     [](const TableCell&, const Rectangle&, const Rectangle&) { return Error(); }));
  // Rows of 10 points and the line's 1, from 99.5 down.
  EXPECT_EQ(buf, "q 0.50 0.50 0.50 rg 0.50 77.50 100.00 11.00 re 0.50 55.50 100.00 11.00 re f Q "
                 "q 1.00 w 0.00 0.00 0.00 RG "
                 "50.50 99.50 m 50.50 88.50 l 50.50 77.50 m 50.50 55.50 l "
                 "0.50 88.50 m 100.50 88.50 l 0.50 77.50 m 100.50 77.50 l "
                 "0.50 66.50 m 100.50 66.50 l S Q "
                 "q 1.00 w 0.00 0.00 0.00 RG 0.50 55.50 100.00 44.00 re s Q ");
}

TEST(DrawTableSlice, PlacesTextByVerticalAlignmentAndPassesFailuresOn) {
  TableSpec s = spec3();
  TableCell top = cell("t"), mid = cell("m"), bottom = cell("b");
  mid.VAlign = VAlignment::AlignMiddle;
  bottom.VAlign = VAlignment::AlignBottom;
  // The first cell makes the row 40 high, which leaves the one-line cells beside it 30 points to
  // spare.
  Laid r = lay(s, {{cell("x\nx\nx\nx"), mid, bottom}, {top}});
  ASSERT_EQ(r.error, "");
  std::vector<Drawn> drawn;
  std::string buf;
  ASSERT_FALSE(DrawTableSlice(buf, s, r.slices.at(0), 0, 100,
                              [&](const TableCell& c, const Rectangle& area, const Rectangle& b) {
                                drawn.push_back({c.Value, area, b});
                                return Error();
                              }));
  // The second row also has two filled-in cells, but the callback is called just for the four
  // written ones.
  ASSERT_EQ(drawn.size(), 4U);
  EXPECT_EQ(drawn[1].area, Rect(100, 60, 200, 100));
  // Middle alignment halves the spare 30 points: 15 above and 15 below, so the text runs from 85
  // down to 75. At the bottom it sits on the cell's lower edge, 60.
  EXPECT_EQ(drawn[1].block, Rect(100, 75, 200, 85));
  EXPECT_EQ(drawn[2].block, Rect(200, 60, 300, 70));
  EXPECT_EQ(drawn[3].block, Rect(0, 50, 100, 60));

  Error e = DrawTableSlice(buf, s, r.slices.at(0), 0, 100,
                           [](const TableCell& c, const Rectangle&, const Rectangle&) {
                             // A default Error means success, and one with a message makes the
                             // condition true. The callback's error must come back with its text
                             // unchanged.
                             return c.Value == "m" ? Error::msg("pagrino: cannot draw") : Error();
                           });
  EXPECT_EQ(e.message(), "pagrino: cannot draw");
}

} // namespace
} // namespace pagrino
