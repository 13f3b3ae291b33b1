#pragma once

#include <cstddef>

// The memory seam: hints to the platform's allocator for the work ahead.
namespace pagrino::platform {

// Readies the heap for about `bytes` of small allocations that a large composition is about to
// make: on Linux the heap grows once by that much and is backed by large pages, so that the
// program does not take one page fault per 4 KB it touches. Nothing changes in what the
// program computes; elsewhere this does nothing.
void PrepareLargeHeap(size_t bytes);

} // namespace pagrino::platform
