#pragma once
#include <cstdint>

namespace Lumo {

// One vertex of a textured triangle: destination position, texture position (0..1 across
// the texture) and a packed ARGB colour (0 means the operation's colour).
struct TriVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    uint32_t color = 0;
};

}  // namespace Lumo
