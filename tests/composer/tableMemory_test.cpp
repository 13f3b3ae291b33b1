// A table's rows go through the layout and the drawing with memory that does not grow with
// the table. This program counts every byte that operator new hands out, which is why it is a
// program of its own.
#include "composer/layout/tableLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};

// Each block carries its size in front, so that a delete knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* counted(std::size_t n) {
  void* p = std::malloc(n + kHeader);
  if (!p) {
    throw std::bad_alloc();
  }
  *static_cast<std::size_t*>(p) = n;
  const std::size_t now = live += n;
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return static_cast<char*>(p) + kHeader;
}

void uncounted(void* p) noexcept {
  if (p) {
    void* block = static_cast<char*>(p) - kHeader;
    live -= *static_cast<std::size_t*>(block);
    std::free(block);
  }
}

} // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace pagrino {
namespace {

TableCell text(std::string v) {
  TableCell c;
  c.Value = std::move(v);
  return c;
}

// The most memory in use above the start while n body rows of four cells are laid out and
// each slice is drawn and dropped, as a page would be written and forgotten.
std::size_t peakFor(std::size_t n) {
  const std::size_t base = live.load();
  peak = base;
  TableSpec s;
  s.Cols = {1, 3, 2, 2};
  s.Width = 515;
  s.AvailableWidth = 515;
  s.Padding = {2, 4, 2, 4};
  s.Border.Width = 0.5;
  s.Header = {{text("No."), text("Name"), text("Date"), text("Amount")}};
  s.Repeat = true;
  s.FirstPageHeight = 600;
  s.PageHeight = 762;
  s.AltCol = SimpleColor{0.9f, 0.9f, 0.9f};
  auto measure = [](const TableCell&, double) { return 11.5; };
  auto t = TableLayout::Start(s, measure);
  EXPECT_TRUE(t.ok());
  std::size_t slices = 0;
  std::size_t rows = 0;
  auto draw = [&](std::vector<TableSlice>& out) {
    for (const TableSlice& slice : out) {
      std::string buf;
      EXPECT_FALSE(DrawTableSlice(buf, s, slice, 40, 802,
                                  [&](const TableCell& c, const Rectangle&, const Rectangle&) {
                                    buf += c.Value;
                                    return Error();
                                  }));
      ++slices;
      rows += slice.Rows.size() - 1;
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    // Names longer than a short string's inline room, so that every row allocates.
    TableRow row = {text(std::to_string(i + 1)),
                    text("Name number " + std::to_string(i) + " of the table"), text("2026-12-19"),
                    text(std::to_string(i * 7919 % 100000) + ".00")};
    auto out = t->AddRow(std::move(row));
    EXPECT_TRUE(out.ok());
    draw(*out);
  }
  auto out = t->Finish();
  EXPECT_TRUE(out.ok());
  draw(*out);
  EXPECT_EQ(rows, n);
  EXPECT_GT(slices, n / 60);
  return peak.load() - base;
}

TEST(TableMemory, HundredThousandRowsNeedNoMoreThanAFewPages) {
  const std::size_t few = peakFor(2000);
  const std::size_t many = peakFor(100000);
  // Holding the rows would take 100,000 x 4 cells of well over 100 bytes each (40 MB and
  // more); a page's worth is a few hundred kilobytes.
  std::fputs(("peak above the start: " + std::to_string(few) + " bytes for 2,000 rows, " +
              std::to_string(many) + " for 100,000\n")
                 .c_str(),
             stdout);
  EXPECT_GT(few, 0U);
  EXPECT_LT(many, 2U << 20) << "peak " << many << " bytes";
  EXPECT_LE(many, few + few / 4) << "2,000 rows: " << few << " bytes, 100,000: " << many;
}

} // namespace
} // namespace pagrino
