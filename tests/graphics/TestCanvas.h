// A software image filled with one value, for kernel tests; its alpha flags follow its pixels.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/MemoryImage.h"

struct TestCanvas {
    Lumo::MemoryImage image{nullptr};

    TestCanvas(int width, int height, uint32_t fill) {
        std::vector<uint32_t> pixels(size_t(width) * height, fill);
        image.SetPixels(pixels.data(), width, height, true);
    }
    uint32_t At(int x, int y) { return image.GetPixels()[y * image.mWidth + x]; }
    std::vector<uint32_t> Pixels() {
        const uint32_t* p = image.GetPixels();
        return std::vector<uint32_t>(p, p + image.PixelCount());
    }
};
