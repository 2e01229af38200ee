// Software image kernels on a 1280 by 720 destination; items are destination pixels. The
// blits run at each vector level (argument: 0 scalar, 1 SSE2, 2 AVX2), with pixman on the
// same picture as the reference.
#include <benchmark/benchmark.h>

#include <vector>

#include "PixmanReference.h"
#include "graphics/BlitSimd.h"
#include "graphics/MemoryImage.h"

using namespace Lumo;

namespace {

// Every blit covers the whole destination, 921,600 pixels per iteration.
constexpr int kW = 1280, kH = 720;

// A picture with opaque, translucent and transparent stretches, like sprite art.
void FillSource(MemoryImage& image, int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height);
    // A fixed seed, so every benchmark and the pixman reference get the same source.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            // Cells are 40 columns by 30 rows; band 0 is fully transparent, band 1 gets random
            // alpha and bands 2 and 3 are opaque, so x 0 to 39, y 0 to 29 is clear and x 40 begins
            // a random band.
            const int band = (x / 40 + y / 30) % 4;
            const uint32_t alpha = band == 0 ? 0 : band == 1 ? (seed >> 16) & 0xFF : 255;
            // The colour bits come from seed bits 8 to 31.
            pixels[size_t(y) * width + x] = (alpha << 24) | ((seed >> 8) & 0xFFFFFF);
        }
    }
    image.SetPixels(pixels.data(), width, height, true);
}

// The screen: opaque, with flags forced as the display does.
void FillScreen(MemoryImage& image, bool opaque) {
    // Opaque means alpha 0xFF; the translucent screen has alpha 0x80 in every pixel.
    std::vector<uint32_t> pixels(size_t(kW) * kH, opaque ? 0xFF203040 : 0x80203040);
    image.SetPixels(pixels.data(), kW, kH, true);
    if (opaque) image.SetTransAlpha(false, false);
}

// Sets the level named by the benchmark's argument; false (and the run skipped) when the
// processor lacks it.
bool UseLevel(benchmark::State& state) {
    // The argument 0, 1 or 2 becomes the level; SetLevel returns the level actually in force, so
    // any other answer means the processor lacks it.
    const auto level = BlitSimd::Level(state.range(0));
    if (BlitSimd::SetLevel(level) == level) return true;
    state.SkipWithError("level not supported by this processor");
    return false;
}

void Blit(benchmark::State& state, bool opaqueDest, const Color& color, int drawMode) {
    // Source and screen are rebuilt for each benchmark, so a run never starts on what an earlier
    // one drew.
    if (!UseLevel(state)) return;
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, kW, kH);
    FillScreen(dest, opaqueDest);
    for (auto _ : state) {
        dest.CopyImage(&src, 0, 0, Rect(0, 0, kW, kH), color, drawMode);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    // Returns to the processor's own level, so the rotated and stretched benchmarks, which set
    // none, do not inherit this argument.
    BlitSimd::SetLevel(BlitSimd::Supported());
}

void BM_NormalBlitOpaqueScreen(benchmark::State& s) { Blit(s, true, gColorWhite, 0); }
void BM_NormalBlitTranslucentDest(benchmark::State& s) { Blit(s, false, gColorWhite, 0); }
void BM_ColorizedBlit(benchmark::State& s) { Blit(s, true, Color(255, 128, 64, 200), 0); }
// Only the alpha differs from white, so just the source alpha is scaled.
void BM_GreyBlit(benchmark::State& s) { Blit(s, true, Color(255, 255, 255, 128), 0); }
// Draw mode 1 is the additive mode; 0 is the normal one.
void BM_AdditiveBlit(benchmark::State& s) { Blit(s, true, gColorWhite, 1); }
void BM_AdditiveColorizedBlit(benchmark::State& s) { Blit(s, true, Color(255, 128, 64, 200), 1); }

#ifdef TORVANEL_PIXMAN
// pixman's operator on the same picture and screen; colour (straight) for a solid mask.
void Pixman(benchmark::State& state, bool opaqueDest, pixman_op_t op, const Color* colour) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, kW, kH);
    FillScreen(dest, opaqueDest);
    // An opaque screen is given to pixman as x8r8g8b8, so its alpha is ignored; pixman writes
    // straight into the screen's pixels, kW * 4 bytes per row.
    benchref::PixmanBlit blit(src.GetPixels(), kW, kH, opaqueDest ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8,
                              dest.GetPixels(), kW * 4);
    // Without a colour no mask is set, and Run composites with a null mask.
    if (colour)
        blit.SetMask(uint32_t(colour->mRed), uint32_t(colour->mGreen), uint32_t(colour->mBlue),
                     uint32_t(colour->mAlpha));
    for (auto _ : state) {
        blit.Run(op);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The same colour as the colourised blits, so the masked pixman figures compare with them.
const Color kTint(255, 128, 64, 200);
void BM_PixmanOverOpaqueScreen(benchmark::State& s) { Pixman(s, true, PIXMAN_OP_OVER, nullptr); }
void BM_PixmanOverTranslucentDest(benchmark::State& s) { Pixman(s, false, PIXMAN_OP_OVER, nullptr); }
void BM_PixmanOverSolidMask(benchmark::State& s) { Pixman(s, true, PIXMAN_OP_OVER, &kTint); }
void BM_PixmanAdd(benchmark::State& s) { Pixman(s, true, PIXMAN_OP_ADD, nullptr); }
void BM_PixmanAddSolidMask(benchmark::State& s) { Pixman(s, true, PIXMAN_OP_ADD, &kTint); }
#endif

void BM_RotatedBlit(benchmark::State& state) {
    MemoryImage src(nullptr), dest(nullptr);
    FillSource(src, 900, 900);
    FillScreen(dest, true);
    for (auto _ : state) {
        // The 900 by 900 source is centred on the screen at (190, -90), turned 0.6 about its
        // middle and clipped to the screen; the item count still takes the full screen.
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
        // A 640 by 360 source doubled to fill the screen; the final false is the only difference
        // from BM_FastStretch.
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

// DenseRange registers levels 0, 1 and 2, one run each, reported in milliseconds.
#define LEVELS(b) BENCHMARK(b)->ArgName("level")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)
LEVELS(BM_NormalBlitOpaqueScreen);
LEVELS(BM_NormalBlitTranslucentDest);
LEVELS(BM_ColorizedBlit);
LEVELS(BM_GreyBlit);
LEVELS(BM_AdditiveBlit);
LEVELS(BM_AdditiveColorizedBlit);
#ifdef TORVANEL_PIXMAN
BENCHMARK(BM_PixmanOverOpaqueScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOverTranslucentDest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanOverSolidMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanAdd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanAddSolidMask)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_RotatedBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredStretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastStretch)->Unit(benchmark::kMillisecond);
