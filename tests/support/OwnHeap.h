// What the program's own C++ code holds on the heap: every operator new of the program is
// counted here, so a reading leaves out what the C libraries under it (the 3-D driver, SDL,
// FreeType) allocate with malloc for themselves. The driver's shader compiler is C++ and is
// counted too, but it holds about 50 kB between frames. Linked into a test program, it
// replaces the global operator new and delete of that program.
#pragma once
#include <cstddef>

namespace headless {

// Bytes handed out by operator new and not yet given back, as the allocator sized them.
size_t OwnHeapBytes();

}  // namespace headless
