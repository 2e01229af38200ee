// The pixels a software blit reads: a palettized source through its indices, any other
// through its 32-bit pixels.
#pragma once
#include <cstddef>
#include <cstdint>

#include "graphics/MemoryImage.h"

namespace Lumo {

struct SourcePixels {
    const uint32_t* pixels = nullptr;
    const uint32_t* palette = nullptr;
    const uint8_t* indices = nullptr;

    explicit SourcePixels(MemoryImage& image) {
        if (image.mPalette && image.mPaletteIndices) {
            palette = image.mPalette.get();
            indices = image.mPaletteIndices.get();
        } else {
            pixels = image.GetPixels();
        }
    }
    // A source that yields no pixels is drawn as nothing.
    bool Empty() const { return !pixels && !palette; }
    uint32_t operator[](size_t i) const { return pixels ? pixels[i] : palette[indices[i]]; }
};

}  // namespace Lumo
