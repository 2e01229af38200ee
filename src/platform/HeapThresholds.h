// The C library allocator's thresholds, set once as the program starts.
#pragma once

namespace plat {

// Fixes the allocator's thresholds: blocks from 1 MB up get memory mapped for them and go
// back whole when freed, and up to 32 MB freed at the top of the heap stay for the next
// frame. Left to move by themselves, the thresholds rise past the 3-D driver's command
// buffers (a few MB, grown and freed every frame) and the heap top is then given back and
// faulted in again after every frame: a busy board's frame grew several times faster than
// its ships.
void SetHeapThresholds();

}  // namespace plat
