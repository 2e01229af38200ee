// The surface blit kernels drawing a full 1280x720 picture onto a 1280x720 surface, at 16
// and 32 bits: copies (passing over transparent pixels, and straight), run-walking alpha
// blend (white and colourised), additive, the direct ARGB blend, the nearest-sample stretch
// and the bilinear rotation. The run-walking blends and the stretch take a second argument,
// the vector level (0 scalar, 1 SSE2, 2 AVX2); pixman on the same picture (scaled alike,
// nearest, for the stretch) is the reference.
#include <benchmark/benchmark.h>

#include <vector>

#include "PixmanReference.h"
#include "graphics/BlitSimd.h"
#include "graphics/SurfaceKernels.h"
#include "platform/Surface.h"

using namespace Lumo::SurfaceKernels;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A picture with opaque, translucent and transparent stretches, in straight ARGB and in the
// premultiplied native form of a format, with its alpha and non-black run tables.
struct Picture {
    // argb is straight colour. native holds premultiplied channels packed by the format's masks,
    // with alpha kept in the top byte.
    std::vector<uint32_t> argb, native;
    std::vector<uint8_t> alphaRuns, nonBlackRuns;

    explicit Picture(const plat::PixelFormat& f)
    {
        // The seed is fixed, so every run and both formats see the same picture.
        uint32_t state = 11;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                state = state * 1103515245 + 12345;
                // Bands 40 columns wide and 30 rows high cycle through four classes: transparent,
                // alpha 0x80, and opaque twice. Half the area is opaque. For example, x = 40, y =
                // 0 gives band 1, alpha 0x80.
                const int band = (x / 40 + y / 30) % 4;
                const uint32_t alpha = band == 0 ? 0 : band == 1 ? 0x80 : 0xFF;
                argb.push_back(alpha << 24 | ((x + (state >> 28)) & 0xFF) << 16 | (y & 0xFF) << 8 | ((x ^ y) & 0xFF));
            }
        for (uint32_t p : argb) {
            // Using m = a + 1 makes (c × m) >> 8 exact at the ends: alpha 255 gives c × 256 >> 8 =
            // c, and alpha 0 gives c >> 8 = 0.
            const uint32_t a = p >> 24, m = a + 1;
            auto field = [&](uint32_t c, uint32_t mask) {
                const uint32_t bits = MaskBits(mask);
                // The premultiplied 8-bit value loses 8 − MaskBits(mask) low bits and moves to
                // MaskShift(mask). In a 5-bit field, 255 becomes 31.
                return ((((c * m) >> 8) >> (8 - bits)) << MaskShift(mask)) & mask;
            };
            native.push_back(field((p >> 16) & 0xFF, f.redMask) | field((p >> 8) & 0xFF, f.greenMask) |
                             field(p & 0xFF, f.blueMask) | a << 24);
        }
        // The classes are 0 for transparent, 1 for opaque and 2 for translucent. Runs use them so
        // the blend can handle a whole stretch of one kind at a time.
        alphaRuns = Runs([](uint32_t n) { return (n >> 24) == 0 ? 0 : (n >> 24) == 255 ? 1 : 2; });
        nonBlackRuns = Runs([](uint32_t n) { return (n & 0xFFFFFF) != 0 ? 1 : 0; });
    }

    template <typename Class>
    std::vector<uint8_t> Runs(Class cls) const
    {
        // Each entry counts the pixels from it rightward that share its class. It is filled right
        // to left, so three alike pixels at a row's end hold 3, 2, 1.
        std::vector<uint8_t> runs(native.size());
        for (int y = 0; y < kHeight; ++y) {
            int count = 0;
            for (int x = kWidth - 1; x >= 0; --x) {
                const size_t i = size_t(y) * kWidth + x;
                // The x + 1 < kWidth test starts every row afresh at its right edge instead of
                // reading into the next row.
                count = (x + 1 < kWidth && cls(native[i]) == cls(native[i + 1])) ? count + 1 : 1;
                // Counts are capped at 255 to fit a byte. A longer run reads 255, and the pixels
                // after it carry their own counts.
                runs[i] = uint8_t(count > 255 ? 255 : count);
            }
        }
        return runs;
    }
};

const plat::PixelFormat& FormatOf(const benchmark::State& state)
{
    // Only 16 selects 565; every other value selects 32-bit.
    return state.range(0) == 16 ? plat::kFormat565 : plat::kFormatRgb32;
}

template <typename Draw>
void Run(benchmark::State& state, Draw draw)
{
    // A level of −1 takes the processor's own level; any other value is cast to a level.
    const auto level = state.range(1) >= 0 ? Lumo::BlitSimd::Level(state.range(1)) : Lumo::BlitSimd::Supported();
    // SetLevel returns the level it actually set, so a mismatch means the processor lacks that
    // level.
    if (Lumo::BlitSimd::SetLevel(level) != level) {
        state.SkipWithError("level not supported by this processor");
        return;
    }
    const plat::PixelFormat& f = FormatOf(state);
    const Picture picture(f);
    const ChannelTables tables(f);
    plat::Surface surface(kWidth, kHeight, f);
    surface.Fill(nullptr, 0x1234);
    plat::LockedPixels lock;
    // The surface is locked once and never reset, so each iteration draws over what the last one
    // left.
    surface.Lock(lock);
    for (auto _ : state) {
        draw(lock, picture, tables.Get());
        benchmark::ClobberMemory();
    }
    // Items are pixels, 921600 per iteration.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    // The supported level is restored, so later benchmarks are not left at a forced lower level.
    Lumo::BlitSimd::SetLevel(Lumo::BlitSimd::Supported());
}

const BlitArea kScreen{0, 0, 0, 0, kWidth, kHeight};
// The stretches enlarge the picture's top-left quarter to the whole surface.
constexpr double kStretch = 2.0;

void BM_CopyNative(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        // The last argument true selects the copy that passes over transparent pixels, against the
        // straight copy below.
        CopyNative(lock, kScreen, {p.native.data(), nullptr, nullptr, kWidth}, true);
    });
}

// Every pixel as it is (an opaque picture): whole rows.
void BM_CopyNativeStraight(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        CopyNative(lock, kScreen, {p.native.data(), nullptr, nullptr, kWidth}, false);
    });
}

void BM_AlphaBlendWhite(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        // The empty colour means white; false means not mirrored.
        BlendAlphaRuns(lock, kScreen, {p.native.data(), nullptr, p.alphaRuns.data(), kWidth}, {}, false);
    });
}

void BM_AlphaBlendColourised(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        BlendAlphaRuns(lock, kScreen, {p.native.data(), nullptr, p.alphaRuns.data(), kWidth}, {200, 150, 100, 200},
                       false);
    });
}

void BM_AlphaBlendMirrored(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        // Mirrored runs only at the processor's own level, since it is registered with BITS.
        BlendAlphaRuns(lock, kScreen, {p.native.data(), nullptr, p.alphaRuns.data(), kWidth}, {}, true);
    });
}

void BM_Additive(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels& ch) {
        // The additive kernels walk the non-black runs and also take the format's channel tables.
        BlendAdditiveRuns(lock, kScreen, {p.native.data(), nullptr, p.nonBlackRuns.data(), kWidth}, {}, ch, false);
    });
}

void BM_AdditiveColourised(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels& ch) {
        BlendAdditiveRuns(lock, kScreen, {p.native.data(), nullptr, p.nonBlackRuns.data(), kWidth},
                          {200, 150, 100, 200}, ch, false);
    });
}

#ifdef TORVANEL_PIXMAN
// pixman's operator from the same picture onto a surface of the same format; colour
// (straight) for a solid mask.
void Pixman(benchmark::State& state, pixman_op_t op, const Rgba* colour, double scale = 1.0)
{
    const plat::PixelFormat& f = FormatOf(state);
    const Picture picture(f);
    plat::Surface surface(kWidth, kHeight, f);
    surface.Fill(nullptr, 0x1234);
    plat::LockedPixels lock;
    surface.Lock(lock);
    // The reference reads the straight argb and writes into the same locked pixels, as r5g6b5 or
    // x8r8g8b8 to match the surface.
    benchref::PixmanBlit blit(picture.argb.data(), kWidth, kHeight, f.bitCount == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8,
                              lock.bits, lock.pitch);
    if (colour) blit.SetMask(colour->red, colour->green, colour->blue, colour->alpha);
    // A scale is set only for the stretch reference.
    if (scale != 1.0) blit.SetScale(scale);
    for (auto _ : state) {
        blit.Run(op);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// This is the same tint the colourised kernels use, so the results compare.
const Rgba kTint{200, 150, 100, 200};
void BM_PixmanOver(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, nullptr); }
void BM_PixmanOverSolidMask(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, &kTint); }
void BM_PixmanAdd(benchmark::State& state) { Pixman(state, PIXMAN_OP_ADD, nullptr); }
void BM_PixmanAddSolidMask(benchmark::State& state) { Pixman(state, PIXMAN_OP_ADD, &kTint); }
void BM_PixmanStretchNearest(benchmark::State& state) { Pixman(state, PIXMAN_OP_OVER, nullptr, kStretch); }
#endif

void BM_DirectArgb(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels&) {
        // The direct blend reads straight ARGB and needs no run table.
        BlendDirect(lock, kScreen, {p.argb.data(), nullptr, kWidth}, true);
    });
}

void Stretch(benchmark::State& state, bool mirrored)
{
    Run(state, [mirrored](auto& lock, const Picture& p, const Channels& ch) {
        // The source is kWidth / kStretch by kHeight / kStretch, 640 by 360, the picture's
        // top-left quarter, drawn over the full 1280 by 720.
        StretchNearest(lock, {0, 0, kWidth, kHeight, 0, 0, kWidth / kStretch, kHeight / kStretch},
                       {p.native.data(), nullptr, nullptr, kWidth}, {}, false, ch, mirrored);
    });
}

void BM_StretchNearest(benchmark::State& state) { Stretch(state, false); }
void BM_StretchNearestMirrored(benchmark::State& state) { Stretch(state, true); }

void BM_RotatedBilinear(benchmark::State& state)
{
    Run(state, [](auto& lock, const Picture& p, const Channels& ch) {
        RotatedArea a;
        a.boundsWidth = kWidth;
        a.boundsHeight = kHeight;
        a.srcWidth = kWidth;
        a.srcHeight = kHeight;
        // At angle 0 the bounds equal the source, so this measures the bilinear kernel's cost over
        // the whole surface with no turn.
        a.angle = 0.0;
        RotatedBilinear(lock, a, {p.argb.data(), nullptr, kWidth}, {}, false, ch, true);
    });
}

}  // namespace

// Arguments: bits, and the level (-1: the processor's own).
#define BITS(b) BENCHMARK(b)->ArgNames({"bits", "level"})->Args({16, -1})->Args({32, -1})->Unit(benchmark::kMillisecond)
// The product gives six runs per kernel: 16 or 32 bits with level 0, 1 or 2. Levels this processor
// lacks skip with an error.
#define LEVELS(b) \
    BENCHMARK(b)->ArgNames({"bits", "level"})->ArgsProduct({{16, 32}, {0, 1, 2}})->Unit(benchmark::kMillisecond)
BITS(BM_CopyNative);
BITS(BM_CopyNativeStraight);
LEVELS(BM_AlphaBlendWhite);
LEVELS(BM_AlphaBlendColourised);
BITS(BM_AlphaBlendMirrored);
LEVELS(BM_Additive);
LEVELS(BM_AdditiveColourised);
BITS(BM_DirectArgb);
LEVELS(BM_StretchNearest);
BITS(BM_StretchNearestMirrored);
BITS(BM_RotatedBilinear);
#ifdef TORVANEL_PIXMAN
// Pixman reads only the bits argument, so it registers just that.
#define PIXMAN(b) BENCHMARK(b)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)
PIXMAN(BM_PixmanOver);
PIXMAN(BM_PixmanOverSolidMask);
PIXMAN(BM_PixmanAdd);
PIXMAN(BM_PixmanAddSolidMask);
PIXMAN(BM_PixmanStretchNearest);
#endif
