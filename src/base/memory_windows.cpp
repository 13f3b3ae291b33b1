// Windows side of the memory seam: the heap needs no preparation.
#include "base/memory.h"

namespace pagrino::platform {

void PrepareLargeHeap(size_t) {}

} // namespace pagrino::platform
