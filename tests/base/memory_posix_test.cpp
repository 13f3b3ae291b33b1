// The memory seam's hints on Linux: memory readied ahead is then written without stopping for a
// page fault at each page.
#include "base/memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pagrino::platform {
namespace {

long minorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

// Kernels before 5.14 cannot map pages ahead; the hints then change nothing.
bool kernelMapsAhead() {
  void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  const bool ok = madvise(p, 4096, MADV_POPULATE_WRITE) == 0;
  munmap(p, 4096);
  return ok;
}

// Page faults taken while writing n fresh bytes of a new mapping, of 4 KB pages only (large
// pages would hide the faults), with or without the hint first.
long faultsWritingMapping(size_t n, bool hinted) {
  char* p = static_cast<char*>(
      mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  EXPECT_NE(p, MAP_FAILED);
  madvise(p, n, MADV_NOHUGEPAGE);
  if (hinted) {
    PrepareToWrite(p, n);
  }
  const long before = minorFaults();
  std::memset(p, 1, n);
  const long faults = minorFaults() - before;
  EXPECT_EQ(p[n - 1], 1);
  munmap(p, n);
  return faults;
}

TEST(PrepareToWrite, FreshMemoryIsWrittenWithoutAFaultPerPage) {
  if (!kernelMapsAhead()) {
    GTEST_SKIP() << "this kernel cannot map pages ahead";
  }
  constexpr size_t n = 4 << 20; // 1024 pages
  const long plain = faultsWritingMapping(n, false);
  const long hinted = faultsWritingMapping(n, true);
  // A fault a page without the hint, next to none with it: the bound leaves room for faults
  // that other threads of a busy test process take meanwhile.
  EXPECT_GE(plain, 1000);
  EXPECT_LT(hinted, plain / 10);
  // Below the size where a call pays, nothing is done.
  EXPECT_GE(faultsWritingMapping(32 << 10, true), 8);
}

// Page faults taken while allocating n bytes in blocks of 16 KB and writing them.
long faultsFillingHeap(size_t n) {
  constexpr size_t kBlock = 16 << 10;
  std::vector<char*> blocks;
  const long before = minorFaults();
  for (size_t taken = 0; taken < n; taken += kBlock) {
    blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
    std::memset(blocks.back(), 1, kBlock);
  }
  const long faults = minorFaults() - before;
  for (char* b : blocks) {
    std::free(b);
  }
  return faults;
}

// A library's hint changes nothing in a program that did not ask for it. (Each case runs in a
// process of its own under ctest; run together, this one comes before the one that allows.)
TEST(PrepareHeap, NothingChangesUntilTheProgramAllowsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser has an allocator of its own";
#endif
  if (!kernelMapsAhead()) {
    GTEST_SKIP() << "this kernel cannot map pages ahead";
  }
  constexpr size_t n = 2 << 20; // 512 pages
  EXPECT_GE(faultsFillingHeap(n), 400);
  PrepareHeap(n);
  PrepareLargeHeap(n);
  // Prepared, the fill below would take fewer than 20 (the case after this one).
  EXPECT_GE(faultsFillingHeap(n), 100);
}

TEST(PrepareHeap, TheAllocationsAheadAreWrittenWithoutAFaultPerPage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitiser has an allocator of its own";
#endif
  if (!kernelMapsAhead()) {
    GTEST_SKIP() << "this kernel cannot map pages ahead";
  }
  constexpr size_t n = 2 << 20; // 512 pages
  // Freed, the memory goes back to the kernel, and a second fill faults it in again.
  const long plain = faultsFillingHeap(n);
  AllowHeapTuning();
  PrepareHeap(n);
  const long prepared = faultsFillingHeap(n);
  EXPECT_GE(plain, 400);
  EXPECT_LT(prepared, plain / 10);
}

} // namespace
} // namespace pagrino::platform
