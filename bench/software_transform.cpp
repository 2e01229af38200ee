// The software matrix blit: a 256 by 256 sprite turned and scaled onto a 1280 by 720
// destination of 32 or 16 bits, nearest or filtered; items are sprites.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/Matrix3.h"
#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"

using namespace Lumo;

namespace {

constexpr int kW = 1280, kH = 720, kSprite = 256;

// Sprite art: an opaque body in a transparent frame with a translucent rim.
void FillSprite(MemoryImage& image) {
    std::vector<uint32_t> pixels(size_t(kSprite) * kSprite);
    uint32_t seed = 12345;
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            seed = seed * 1103515245 + 12345;
            const int dx = x - kSprite / 2, dy = y - kSprite / 2, r2 = dx * dx + dy * dy;
            // r2 below 12100 gives an opaque disc of radius 110; from there to radius 120 the rim
            // takes random alpha; beyond that it is transparent. A pixel 115 from the centre has
            // r2 = 13225, so it falls in the rim.
            const uint32_t alpha = r2 < 110 * 110 ? 255 : r2 < 120 * 120 ? (seed >> 16) & 0xFF : 0;
            pixels[size_t(y) * kSprite + x] = alpha << 24 | ((seed >> 8) & 0xFFFFFF);
        }
    image.SetPixels(pixels.data(), kSprite, kSprite, true);
}

void Turn(benchmark::State& state, int format, bool linear, const Color& color) {
    MemoryImage sprite(nullptr);
    FillSprite(sprite);
    // Bytes per pixel are 4 for 8888 and 2 otherwise. The buffer holds uint32_t words, so a 16-bit
    // destination needs 1280 × 720 × 2 / 4 = 460800 of them.
    const int bytes = format == kFormat8888 ? 4 : 2;
    std::vector<uint32_t> dest(size_t(kW) * kH * bytes / 4, 0xFF203040);
    Matrix3 m;
    m.Scale(1.1f, 1.1f);
    m.Rotate(0.6f);
    for (auto _ : state) {
        // The sprite is placed at 640, 360, the middle of the destination. The row pitch in bytes
        // follows the format.
        MemoryImage::RasterizeMatrixBlit(&sprite, 640, 360, m, Rect(0, 0, kW, kH), color, 0,
                                         Rect(0, 0, kSprite, kSprite), dest.data(), kW * bytes,
                                         format, linear);
        // ClobberMemory keeps the writes to dest from being optimized away.
        benchmark::ClobberMemory();
    }
    // Each iteration draws one sprite, so items are sprites.
    state.SetItemsProcessed(state.iterations());
}

// All five share one sprite, matrix and destination; they differ only in format, filtering and
// colour.
void BM_Turn32Nearest(benchmark::State& s) { Turn(s, kFormat8888, false, gColorWhite); }
void BM_Turn32Filtered(benchmark::State& s) { Turn(s, kFormat8888, true, gColorWhite); }
void BM_Turn32FilteredColourised(benchmark::State& s) {
    Turn(s, kFormat8888, true, Color(255, 128, 64, 200));
}
void BM_Turn16Nearest(benchmark::State& s) { Turn(s, kFormat565, false, gColorWhite); }
void BM_Turn16Filtered(benchmark::State& s) { Turn(s, kFormat565, true, gColorWhite); }

}  // namespace

BENCHMARK(BM_Turn32Nearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Turn32Filtered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Turn32FilteredColourised)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Turn16Nearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Turn16Filtered)->Unit(benchmark::kMicrosecond);
