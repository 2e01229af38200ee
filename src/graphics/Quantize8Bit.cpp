/*
 * Maps 32-bit pixels to 8-bit palette indices, adding colours to the palette in order of first
 * appearance, and returns false once a 257th distinct colour appears, with indices and palette
 * partly written. A sorted copy of the colours seen, each paired with its palette index, allows
 * binary search. An empty image returns true and writes nothing.
 */
#include "graphics/Quantize8Bit.h"

#include <algorithm>

namespace Lumo {

bool Quantize8Bit(const uint32_t* pixels, int width, int height, uint8_t* indices,
                  uint32_t* palette) {
    const int64_t count = int64_t(width) * height;
    if (count <= 0) return true;

    // Colours seen so far, sorted, each with its palette index.
    uint32_t sorted[256];
    uint8_t sortedIndex[256];
    int numColors = 1;
    sorted[0] = pixels[0];
    sortedIndex[0] = 0;
    palette[0] = pixels[0];
    indices[0] = 0;

    for (int64_t i = 1; i < count; ++i) {
        const uint32_t color = pixels[i];
        // Runs of one colour are the common case: no search for them.
        if (color == pixels[i - 1]) {
            indices[i] = indices[i - 1];
            continue;
        }
        uint32_t* pos = std::lower_bound(sorted, sorted + numColors, color);
        const int at = int(pos - sorted);
        if (at < numColors && *pos == color) {
            indices[i] = sortedIndex[at];
            continue;
        }
        if (numColors == 256) return false;
        // Opens slot `at` in both sorted arrays; numColors is below 256 here, so slot numColors
        // exists.
        std::move_backward(sorted + at, sorted + numColors, sorted + numColors + 1);
        std::move_backward(sortedIndex + at, sortedIndex + numColors, sortedIndex + numColors + 1);
        sorted[at] = color;
        sortedIndex[at] = uint8_t(numColors);
        palette[numColors] = color;
        indices[i] = uint8_t(numColors);
        ++numColors;
    }
    return true;
}

}  // namespace Lumo
