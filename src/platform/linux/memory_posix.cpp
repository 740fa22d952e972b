#include <malloc.h>

#include "platform/memory.h"

namespace hdb::platform {

void keep_freed_memory() {
    // Blocks up to glibc's largest threshold come from the heap, and the
    // heap's top is given back only past a quarter of a gigabyte, so that
    // one call's buffers serve the next call's.
    constexpr int kMapFrom = 32 << 20;
    constexpr int kTrimFrom = 256 << 20;
    mallopt(M_MMAP_THRESHOLD, kMapFrom);
    mallopt(M_TRIM_THRESHOLD, kTrimFrom);
}

}  // namespace hdb::platform
