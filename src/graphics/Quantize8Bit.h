#pragma once
#include <cstdint>

namespace Lumo {

// Turns width x height ARGB pixels into one palette index per pixel and a palette (in order
// of first appearance) of at most 256 colours. False at the 257th distinct colour.
bool Quantize8Bit(const uint32_t* pixels, int width, int height, uint8_t* indices,
                  uint32_t* palette);

}  // namespace Lumo
