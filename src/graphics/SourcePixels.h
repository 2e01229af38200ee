// The pixels a software blit reads: a palettized source through its indices, any other
// through its 32-bit pixels. The kernels are instantiated for each view.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/MemoryImage.h"

namespace Lumo {

struct DirectPixels {
    const uint32_t* pixels;
    uint32_t operator[](size_t i) const { return pixels[i]; }
};

struct PalettePixels {
    const uint32_t* palette;
    const uint8_t* indices;
    uint32_t operator[](size_t i) const { return palette[indices[i]]; }
};

// Calls body with the source's view; false (body not called) when the source yields no
// pixels.
template <typename Body>
bool WithSourcePixels(MemoryImage& image, Body body) {
    if (image.mPalette && image.mPaletteIndices) {
        body(PalettePixels{image.mPalette.get(), image.mPaletteIndices.get()});
        return true;
    }
    const uint32_t* pixels = image.GetPixels();
    if (!pixels) return false;
    body(DirectPixels{pixels});
    return true;
}

}  // namespace Lumo
