// POSIX side of the memory seam, for glibc's allocator on Linux.
#include "base/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace pagrino::platform {
namespace {

// Below this a range is left to page faults: a few of them cost less than the call.
constexpr size_t kPopulateFrom = 64 << 10;

// Blocks this small come from the heap, never from a mapping of their own.
constexpr size_t kHeapBlock = 64 << 10;

uintptr_t pageSize() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

// Maps the whole pages inside [from, to) for writing, in one call. Kernels older than 5.14
// refuse it, and the pages then come one fault at a time as before.
void populate(uintptr_t from, uintptr_t to) {
  const uintptr_t page = pageSize();
  from = (from + page - 1) & ~(page - 1);
  to &= ~(page - 1);
  if (to > from) {
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  }
}

std::atomic<bool> tuningAllowed{false};

// How much free memory the heap keeps at its top rather than give back to the kernel: as much
// as the preparations so far asked for, none of which shrinks it. Zero is the allocator's own
// rule, the largest value no limit.
std::mutex keptLock;
size_t kept = 0;

void keepAtTop(size_t bytes) {
  const std::lock_guard<std::mutex> guard(keptLock);
  if (bytes > kept) {
    kept = bytes;
    mallopt(M_TRIM_THRESHOLD, bytes > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(bytes));
  }
}

} // namespace

void AllowHeapTuning() { tuningAllowed.store(true); }

void PrepareLargeHeap(size_t bytes) {
  if (!tuningAllowed.load()) {
    return;
  }
  bytes = std::min<size_t>(bytes, size_t{512} << 20);
  // Freed memory stays for the rest of the short-lived process; each growth of the heap
  // adds the whole pad.
  keepAtTop(std::numeric_limits<size_t>::max());
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  // Taking heap blocks until the heap grows makes it grow once, by the pad.
  std::vector<void*> blocks;
  while (reinterpret_cast<uintptr_t>(sbrk(0)) == start && blocks.size() < 64) {
    blocks.push_back(std::malloc(kHeapBlock));
  }
  for (void* b : blocks) {
    std::free(b);
  }
  const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t huge = uintptr_t{2} << 20;
  const uintptr_t from = (start + huge - 1) & ~(huge - 1);
  const uintptr_t to = end & ~(huge - 1);
  if (to > from) {
    // Large pages for the new part of the heap; where the kernel has none, nothing changes.
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
}

void PrepareHeap(size_t bytes) {
  if (bytes < kPopulateFrom || !tuningAllowed.load()) {
    return;
  }
  bytes = std::min<size_t>(bytes, size_t{64} << 20);
  // What is freed below stays in the heap, mapped, for the allocations ahead (with the
  // allocator's pad and some to spare).
  keepAtTop(2 * bytes);
  // Each heap block is whole, writable memory; those that lie side by side are mapped in one
  // call.
  std::vector<uintptr_t> blocks;
  blocks.reserve(bytes / kHeapBlock + 1);
  for (size_t taken = 0; taken < bytes; taken += kHeapBlock) {
    void* b = std::malloc(kHeapBlock);
    if (b == nullptr) {
      break;
    }
    blocks.push_back(reinterpret_cast<uintptr_t>(b));
  }
  std::sort(blocks.begin(), blocks.end());
  const uintptr_t page = pageSize();
  for (size_t i = 0; i < blocks.size();) {
    size_t j = i + 1;
    // The allocator's few bytes of bookkeeping between two blocks are memory of the heap too.
    while (j < blocks.size() && blocks[j] - (blocks[j - 1] + kHeapBlock) < page) {
      ++j;
    }
    populate(blocks[i], blocks[j - 1] + kHeapBlock);
    i = j;
  }
  for (uintptr_t b : blocks) {
    std::free(reinterpret_cast<void*>(b));
  }
}

void PrepareToWrite(void* data, size_t n) {
  if (n >= kPopulateFrom) {
    const auto from = reinterpret_cast<uintptr_t>(data);
    populate(from, from + n);
  }
}

} // namespace pagrino::platform
