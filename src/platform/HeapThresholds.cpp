/*
 * Pins the glibc allocator's mmap and trim thresholds with mallopt.
 */
#include "platform/HeapThresholds.h"

#include <malloc.h>

namespace plat {

void SetHeapThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
}

}  // namespace plat
