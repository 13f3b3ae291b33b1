// POSIX side of the memory seam, for glibc's allocator on Linux.
#include "base/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace pagrino::platform {

void PrepareLargeHeap(size_t bytes) {
  bytes = std::min<size_t>(bytes, size_t{512} << 20);
  // Freed memory stays for the rest of the short-lived process; each growth of the heap
  // adds the whole pad.
  mallopt(M_TRIM_THRESHOLD, -1);
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  const auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  // Blocks this small come from the heap, never from a mapping of their own: taking them until
  // the heap grows makes it grow once, by the pad.
  std::vector<void*> blocks;
  while (reinterpret_cast<uintptr_t>(sbrk(0)) == start && blocks.size() < 64) {
    blocks.push_back(std::malloc(64 << 10));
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

} // namespace pagrino::platform
