// Software image kernels on a 1280 by 720 destination; items are destination pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/MemoryImage.h"

using namespace Lumo;

namespace {

constexpr int kW = 1280, kH = 720;

// A picture with opaque, translucent and transparent stretches, like sprite art.
void FillSource(MemoryImage& image, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            const int band = (x / 40 + y / 30) % 4;
            const uint32_t alpha = band == 0 ? 0 : band == 1 ? (seed >> 16) & 0xFF : 255;
            pixels[size_t(y) * width + x] = (alpha << 24) | ((seed >> 8) & 0xFFFFFF);
        }
    }
    image.SetPixels(pixels.data(), width, height, true);
}

// The screen: opaque, with flags forced as the display does.
void FillScreen(MemoryImage& image, bool opaque) {
    std::vector<uint32_t> pixels(size_t(kW) * kH, opaque ? 0xFF203040 : 0x80203040);
    image.SetPixels(pixels.data(), kW, kH, true);
    if (opaque) image.SetTransAlpha(false, false);
}

void Blit(benchmark::State& state, bool opaqueDest, const Color& color, int drawMode) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, kW, kH);
    FillScreen(dest, opaqueDest);
    for (auto _ : state) {
        dest.CopyImage(&src, 0, 0, Rect(0, 0, kW, kH), color, drawMode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_NormalBlitOpaqueScreen(benchmark::State& s) { Blit(s, true, gColorWhite, 0); }
void BM_NormalBlitTranslucentDest(benchmark::State& s) { Blit(s, false, gColorWhite, 0); }
void BM_ColorizedBlit(benchmark::State& s) { Blit(s, true, Color(255, 128, 64, 200), 0); }
void BM_GreyBlit(benchmark::State& s) { Blit(s, true, Color(255, 255, 255, 128), 0); }
void BM_AdditiveBlit(benchmark::State& s) { Blit(s, true, gColorWhite, 1); }
void BM_AdditiveColorizedBlit(benchmark::State& s) { Blit(s, true, Color(255, 128, 64, 200), 1); }

void BM_RotatedBlit(benchmark::State& state) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, 900, 900);
    FillScreen(dest, true);
    for (auto _ : state) {
        dest.CopyImageRotated(&src, 640 - 450, 360 - 450, Rect(0, 0, 900, 900),
                              Rect(0, 0, kW, kH), gColorWhite, 0, 0.6, 450, 450);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FilteredStretch(benchmark::State& state) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, 640, 360);
    FillScreen(dest, true);
    for (auto _ : state) {
        dest.CopyImageStretched(&src, Rect(0, 0, kW, kH), Rect(0, 0, 640, 360),
                                Rect(0, 0, kW, kH), gColorWhite, 0, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_FastStretch(benchmark::State& state) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, 640, 360);
    FillScreen(dest, true);
    for (auto _ : state) {
        dest.CopyImageStretched(&src, Rect(0, 0, kW, kH), Rect(0, 0, 640, 360),
                                Rect(0, 0, kW, kH), gColorWhite, 0, true);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

BENCHMARK(BM_NormalBlitOpaqueScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalBlitTranslucentDest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorizedBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GreyBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditiveBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditiveColorizedBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotatedBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastStretch)->Unit(benchmark::kMillisecond);
