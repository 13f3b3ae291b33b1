// Windows side of the memory seam: the heap needs no preparation.
#include "base/memory.h"

namespace pagrino::platform {

void AllowHeapTuning() {}

void PrepareLargeHeap(size_t) {}

void PrepareHeap(size_t) {}

void PrepareToWrite(void*, size_t) {}

} // namespace pagrino::platform
