#pragma once

#include <cstddef>

// The memory seam: hints to the platform's allocator and kernel for the work ahead. Nothing
// here changes what the program computes; where a platform has no use for a hint, it does
// nothing.
namespace pagrino::platform {

// Lets the two hints below that change the process's heap (PrepareLargeHeap, PrepareHeap)
// take effect; until then they do nothing. Only a program's main calls it: a library that
// tuned the heap of whatever program it is linked into would change that program's memory
// behind its back.
void AllowHeapTuning();

// Readies the heap for about `bytes` of small allocations that a large composition is about to
// make: on Linux the heap grows once by that much and is backed by large pages, so that the
// program does not take one page fault per 4 KB it touches.
void PrepareLargeHeap(size_t bytes);

// Readies the heap for about `bytes` of allocations that the program is about to make and
// write: on Linux the heap grows by that much at once and the kernel maps its pages in one
// call, where the first write to each 4 KB page would otherwise stop the program for a page
// fault. For work known to need that much memory soon; what it readies and does not use is
// memory mapped for nothing.
void PrepareHeap(size_t bytes);

// Maps in one call the pages of [data, data + n), fresh memory that the caller is about to
// write whole (a large file read into a new buffer), instead of one page fault per page.
void PrepareToWrite(void* data, size_t n);

} // namespace pagrino::platform
