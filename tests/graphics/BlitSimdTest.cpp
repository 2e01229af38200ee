// The vector blit kernels against the scalar ones, bit for bit: every vector level this
// processor runs draws the same pixels as the scalar level, over every pair of alpha values,
// every pair of channel values (at chosen alphas and at varied ones), every pair of colour
// factor and channel value, and any width, offset and alignment; the nearest-sample stretch
// too, at any scale, mirrored or not.
#include "SurfaceTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/BlitSimd.h"
#include "graphics/MemoryImage.h"

using namespace Lumo;
using BlitSimd::Level;
using testsupport::kFormat444;
using testsupport::SurfaceTarget;

namespace {

// 256 makes x and y each take every byte value, so one pass pairs every value with every other.
constexpr int kSide = 256;

// Used only to label failures.
const char* Name(Level level) { return level == Level::Avx2 ? "AVX2" : level == Level::Sse2 ? "SSE2" : "scalar"; }

// Ascending, and only the levels Supported() reaches; an empty list means only the scalar level
// exists and the fixtures skip.
std::vector<Level> VectorLevels()
{
    std::vector<Level> levels;
    if (BlitSimd::Supported() >= Level::Sse2) levels.push_back(Level::Sse2);
    if (BlitSimd::Supported() >= Level::Avx2) levels.push_back(Level::Avx2);
    return levels;
}

// Puts the level back as the processor chose it.
struct LevelReset {
    // Runs on every exit, including the early return of a failed ASSERT, so later tests see the
    // processor's own level.
    ~LevelReset() { BlitSimd::SetLevel(BlitSimd::Supported()); }
};

// Deterministic bit mixer: the same input always gives the same word, so every run draws the same
// pixels and a failure repeats.
uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352D;
    v ^= v >> 15;
    v *= 0x846CA68B;
    return v ^ (v >> 16);
}

// Draws at each level and expects every vector level to match the scalar one; draw(level)
// returns the destination's pixels.
template <typename Draw>
void ExpectSameAtEveryLevel(const std::string& what, Draw draw)
{
    // Declared first so it is destroyed after every draw, whichever way the function leaves.
    LevelReset reset;
    // SetLevel returns the level it actually set; the scalar result is the reference for the
    // others.
    ASSERT_EQ(BlitSimd::SetLevel(Level::Scalar), Level::Scalar);
    const std::vector<uint32_t> expected = draw();
    for (Level level : VectorLevels()) {
        ASSERT_EQ(BlitSimd::SetLevel(level), level);
        const std::vector<uint32_t> got = draw();
        ASSERT_EQ(got.size(), expected.size());
        // A whole-vector compare is the fast path; only on a mismatch does the loop find and
        // report the first differing pixel.
        if (got == expected) continue;
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << what << " at " << Name(level) << ", pixel " << i;
    }
}

// ---- Software images ----

// A 256 x 256 source and destination. Channel pairs: source channels x, 255 - x, x ^ 0xA5
// (blue, green, red) and destination channels y, y ^ 0x5A, 255 - y, so every pair of
// channel values meets in every channel; alpha pairs: source alpha x, destination alpha y.
struct Pass {
    // Row-major, kSide pixels per row, alpha in the top byte.
    std::vector<uint32_t> src, dest;
};

// srcAlpha < 0: hashed per pixel into 1..254 (long translucent runs with varied alpha).
Pass ChannelPairs(int srcAlpha, bool opaqueDest, uint32_t seed, uint32_t rows = kSide)
{
    // Rows above 256 would repeat the y << 8 | x keys, so rows stays at or below kSide.
    Pass p;
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t h = Hash(seed ^ (y << 8 | x));
            // 1 + h % 254 gives 1..254, never fully clear or fully opaque; h % 254 = 253 gives
            // 254.
            const uint32_t sa = srcAlpha >= 0 ? uint32_t(srcAlpha) : 1 + h % 254;
            // Without an opaque destination, destination alpha is bits 8..15 of the same hash.
            const uint32_t da = opaqueDest ? 255 : (h >> 8) & 0xFF;
            // At x = 3: blue 3, green 252, red 3 ^ 0xA5 = 0xA6.
            p.src.push_back(sa << 24 | (x ^ 0xA5) << 16 | (255 - x) << 8 | x);
            p.dest.push_back(da << 24 | (255 - y) << 16 | (y ^ 0x5A) << 8 | y);
        }
    return p;
}

Pass AlphaPairs(bool opaqueDest, uint32_t seed)
{
    Pass p;
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t h = Hash(seed ^ (y << 8 | x));
            // Column x carries source alpha x; the colour bits are hashed.
            p.src.push_back(x << 24 | (h & 0xFFFFFF));
            // A second hash keeps destination colours apart from source colours.
            p.dest.push_back((opaqueDest ? 0xFF000000 : y << 24) | (Hash(h) & 0xFFFFFF));
        }
    return p;
}

// One image blit setup; mode goes straight to CopyImage's last argument, 0 for plain cases and 1
// for the add cases.
struct ImageCase {
    const char* name;
    Color colour;
    int mode;
    bool opaqueDest;  // the run path when white
};

// gColorWhite lives in another file and may not be made yet when this table is.
const Color kWhiteColour(255, 255, 255, 255);

// Covers white, grey, half-alpha and coloured factors, each with mode 0 and with mode 1, over
// opaque and translucent destinations.
const ImageCase kImageCases[] = {
    {"runs", kWhiteColour, 0, true},
    {"white", kWhiteColour, 0, false},
    {"grey", Color(100, 100, 100, 255), 0, false},
    {"greyHalf", Color(255, 255, 255, 128), 0, true},
    {"colour", Color(255, 128, 64, 200), 0, false},
    {"colourOpaque", Color(10, 200, 250, 255), 0, true},
    {"add", kWhiteColour, 1, true},
    {"addColour", Color(255, 128, 64, 200), 1, false},
    {"addColourOpaque", Color(40, 255, 0, 255), 1, true},
};

// Lets gtest print a case by its name.
void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

// dest is taken by value, so each level draws on its own copy of the same starting pixels.
std::vector<uint32_t> BlitImage(const std::vector<uint32_t>& src, int srcWidth, std::vector<uint32_t> dest,
                                int destWidth, const ImageCase& c, const Rect& from, int x, int y)
{
    // Pixels come in through SetPixels; height is size / width, so three rows of sw pixels give
    // height 3.
    MemoryImage source(nullptr), target(nullptr);
    source.SetPixels(src.data(), srcWidth, int(src.size()) / srcWidth, true);
    target.SetPixels(dest.data(), destWidth, int(dest.size()) / destWidth, true);
    // Marks the destination as having no translucency, the path opaqueDest selects.
    if (c.opaqueDest) target.SetTransAlpha(false, false);
    target.CopyImage(&source, x, y, from, c.colour, c.mode);
    // Reads back the whole target, rows outside the drawn rectangle included.
    const uint32_t* p = target.GetPixels();
    return std::vector<uint32_t>(p, p + target.PixelCount());
}

std::vector<uint32_t> BlitPass(const Pass& p, const ImageCase& c)
{
    return BlitImage(p.src, kSide, p.dest, kSide, c, Rect(0, 0, kSide, kSide), 0, 0);
}

// Fixture for the image cases; SetUp skips each test when VectorLevels() is empty.
class ImageBlitSimd : public testing::TestWithParam<ImageCase> {
protected:
    void SetUp() override
    {
        if (VectorLevels().empty()) GTEST_SKIP() << "no vector level on this processor";
    }
};

}  // namespace

// Source alphas whose channel pairs are drawn exhaustively; -1 varies alpha per pixel.
const int kPassAlphas[] = {-1, 0, 1, 2, 64, 127, 128, 129, 200, 254, 255};

// Three sweeps per case: alpha pairs, every channel pair at each alpha of kPassAlphas, and opaque
// pixels in an otherwise translucent image.
TEST_P(ImageBlitSimd, EveryAlphaPairAndEveryChannelPair)
{
    const ImageCase& c = GetParam();
    const Pass alphas = AlphaPairs(c.opaqueDest, 1);
    ExpectSameAtEveryLevel("alpha pairs", [&] { return BlitPass(alphas, c); });
    for (int alpha : kPassAlphas) {
        // Seed alpha + 1 gives each pass its own hashes; -1 gets seed 0.
        const Pass p = ChannelPairs(alpha, c.opaqueDest, uint32_t(alpha + 1));
        ExpectSameAtEveryLevel("source alpha " + std::to_string(alpha), [&] { return BlitPass(p, c); });
    }
    // Opaque sources over every channel pair, in an image whose row below (not drawn) is
    // translucent: an image without translucency is copied, not blended.
    Pass opaque = ChannelPairs(255, c.opaqueDest, 300);
    // Adds row 256 with source alpha 0x80 and opaque destination; BlitPass's rectangle covers rows
    // 0..255 only, so the row is never drawn.
    for (uint32_t x = 0; x < kSide; ++x) {
        opaque.src.push_back(0x80000000 | x);
        opaque.dest.push_back(0xFF000000 | x);
    }
    ExpectSameAtEveryLevel("opaque among translucent", [&] { return BlitPass(opaque, c); });
}

TEST_P(ImageBlitSimd, EveryWidthOffsetAndAlignment)
{
    const ImageCase& c = GetParam();
    std::vector<int> widths;
    // Every width from 1 to 70, then widths around 256 and a long one.
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    for (int w : {255, 256, 257, 1000}) widths.push_back(w);
    uint32_t seed = 99;
    for (int width : widths) {
        for (int srcOffset = 0; srcOffset < 8; ++srcOffset) {
            for (int destOffset = 0; destOffset < 8; ++destOffset) {
                // Three rows with runs of each alpha class, cut anywhere.
                const int sw = width + 8, dw = width + 8;
                std::vector<uint32_t> src, dest;
                for (int i = 0; i < sw * 3; ++i) {
                    const uint32_t h = Hash(++seed);
                    // Band 0 is transparent, band 3 opaque, bands 1 and 2 translucent; i = 12 with
                    // seed % 3 = 2 gives (2 + 2) % 4 = 0, transparent.
                    const int band = (i / 5 + int(seed % 3)) % 4;
                    const uint32_t alpha = band == 0 ? 0 : band == 3 ? 255 : 1 + (h >> 24) % 254;
                    src.push_back(alpha << 24 | (h & 0xFFFFFF));
                }
                for (int i = 0; i < dw * 3; ++i) {
                    const uint32_t h = Hash(++seed);
                    // An opaque destination forces the top byte to 0xFF.
                    dest.push_back(c.opaqueDest ? 0xFF000000 | h : h);
                }
                ExpectSameAtEveryLevel("width " + std::to_string(width) + " offsets " + std::to_string(srcOffset) +
                                           "/" + std::to_string(destOffset),
                                       [&] {
                                           // Rows 1 and 2 from srcOffset land at destOffset in
                                           // rows 0 and 1; the untouched destination row 2 is
                                           // compared too.
                                           return BlitImage(src, sw, dest, dw, c, Rect(srcOffset, 1, width, 2),
                                                            destOffset, 0);
                                       });
            }
        }
    }
}

// Instances are named by the case name.
INSTANTIATE_TEST_SUITE_P(Cases, ImageBlitSimd, testing::ValuesIn(kImageCases),
                         [](const testing::TestParamInfo<ImageCase>& i) { return std::string(i.param.name); });

// Every factor meets every source channel value: a colour per factor, over 256 x 16 pixels
// with varied alphas and destinations.
TEST(ImageBlitSimdFactors, EveryColourFactorAndChannelPair)
{
    if (VectorLevels().empty()) GTEST_SKIP() << "no vector level on this processor";
    for (int f = 0; f < 256; ++f) {
        const uint32_t u = uint32_t(f);
        // Each factor gets a hashed alpha ca for its translucent cases.
        const int ca = int(Hash(u) & 0xFF);
        const ImageCase cases[] = {
            {"grey", Color(f, f, f, 255), 0, false},
            {"greyAlpha", Color(f, f, f, ca), 0, true},
            {"colour", Color(f, 255 - f, f ^ 0x3C, ca), 0, false},
            {"add", Color(f, 255 - f, f ^ 0x3C, ca), 1, true},
        };
        // Sixteen rows, per-pixel source alpha, translucent destinations, seeded by the factor.
        const Pass p = ChannelPairs(-1, false, u, 16);
        for (const ImageCase& c : cases)
            ExpectSameAtEveryLevel(std::string(c.name) + " factor " + std::to_string(f), [&] {
                return BlitImage(p.src, kSide, p.dest, kSide, c, Rect(0, 0, kSide, 16), 0, 0);
            });
    }
}

// ---- Surfaces ----

namespace {

// additive picks BlendAdditiveRuns instead of BlendAlphaRuns; colour is handed to the kernel as
// is.
struct SurfaceCase {
    const char* name;
    plat::PixelFormat format;
    SurfaceKernels::Rgba colour;
    bool additive;
};

constexpr SurfaceKernels::Rgba kWhite{255, 255, 255, 255};

// Each pixel format, with white, grey, half-alpha and coloured factors, in both alpha and additive
// modes.
const SurfaceCase kSurfaceCases[] = {
    {"white32", plat::kFormatRgb32, kWhite, false},
    {"whiteBgr32", plat::kFormatBgr32, kWhite, false},
    {"white565", plat::kFormat565, kWhite, false},
    {"white555", plat::kFormat555, kWhite, false},
    {"white444", kFormat444, kWhite, false},
    {"grey32", plat::kFormatRgb32, {100, 100, 100, 255}, false},
    {"greyHalf32", plat::kFormatRgb32, {200, 200, 200, 128}, false},
    {"colour32", plat::kFormatRgb32, {255, 128, 64, 200}, false},
    {"colourBgr32", plat::kFormatBgr32, {10, 200, 250, 255}, false},
    {"grey565", plat::kFormat565, {100, 100, 100, 255}, false},
    {"colour565", plat::kFormat565, {255, 128, 64, 200}, false},
    {"colour555", plat::kFormat555, {10, 200, 250, 255}, false},
    {"greyHalf555", plat::kFormat555, {200, 200, 200, 128}, false},
    {"add32", plat::kFormatRgb32, kWhite, true},
    {"addColour32", plat::kFormatRgb32, {255, 128, 64, 200}, true},
    {"addColourBgr32", plat::kFormatBgr32, {40, 255, 0, 255}, true},
    {"add565", plat::kFormat565, kWhite, true},
    {"addColour565", plat::kFormat565, {255, 128, 64, 200}, true},
    {"add555", plat::kFormat555, kWhite, true},
    {"addColour555", plat::kFormat555, {40, 255, 0, 255}, true},
};

void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }

// Native words and a destination; the run table follows the kernel's classes.
struct SurfacePass {
    // width and height describe native; dest is laid out with the destination's width, which is
    // the same in every caller.
    int width = 0, height = 0;
    std::vector<uint32_t> native, dest;
};

// Per pixel, the length of the same-class run starting there and going right, capped at 255;
// additive classes are black or not, alpha classes are clear, opaque or between.
std::vector<uint8_t> Runs(const SurfacePass& p, bool additive)
{
    auto cls = [additive](uint32_t n) {
        if (additive) return (n & 0xFFFFFF) != 0 ? 1 : 0;
        return (n >> 24) == 0 ? 0 : (n >> 24) == 255 ? 1 : 2;
    };
    std::vector<uint8_t> runs(p.native.size());
    for (int y = 0; y < p.height; ++y) {
        int count = 0;
        // Walks right to left so each count builds on its right neighbour: classes 0, 0, 1 give 2,
        // 1, 1.
        for (int x = p.width - 1; x >= 0; --x) {
            const size_t i = size_t(y) * p.width + x;
            count = (x + 1 < p.width && cls(p.native[i]) == cls(p.native[i + 1])) ? count + 1 : 1;
            // Stored in a byte: in a 300-pixel run the leftmost 46 pixels read 255.
            runs[i] = uint8_t(count > 255 ? 255 : count);
        }
    }
    return runs;
}

// Channel pairs as above; at 16 bits the fields are the top bits of x and y.
SurfacePass SurfacePairs(const plat::PixelFormat& f, int alpha, uint32_t seed, int rows = kSide)
{
    SurfacePass p{kSide, rows, {}, {}};
    // Keeps the top MaskBits(m) bits of each channel, shifts them by MaskShift(m) and clips to the
    // mask.
    auto pack = [&](uint32_t b, uint32_t g, uint32_t r) {
        uint32_t v = 0;
        // Arguments arrive as blue, green, red and are reordered to match the red, green, blue
        // masks.
        const uint32_t c[3] = {r, g, b};
        const uint32_t m[3] = {f.redMask, f.greenMask, f.blueMask};
        for (int i = 0; i < 3; ++i)
            v |= ((c[i] >> (8 - SurfaceKernels::MaskBits(m[i]))) << SurfaceKernels::MaskShift(m[i])) & m[i];
        return v;
    };
    for (uint32_t y = 0; y < uint32_t(rows); ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const uint32_t h = Hash(seed ^ (y << 8 | x));
            const uint32_t a = alpha >= 0 ? uint32_t(alpha) : 1 + h % 254;
            // Source words keep alpha in the top byte above the packed colour.
            p.native.push_back(a << 24 | pack(x, 255 - x, x ^ 0xA5));
            // Only 32-bit destinations get a hashed top byte; 16-bit ones have no room.
            p.dest.push_back(pack(y, y ^ 0x5A, 255 - y) | (f.bitCount == 32 ? (h & 0xFF000000) : 0));
        }
    return p;
}

// The destination's pixels after draw(target) on a surface filled from the pass.
template <typename Draw>
std::vector<uint32_t> DrawSurface(const SurfacePass& p, const SurfaceCase& c, int destWidth, int destHeight,
                                  Draw draw)
{
    SurfaceTarget t(destWidth, destHeight, c.format);
    for (int y = 0; y < destHeight; ++y) {
        // Rows are stepped by lock.pitch, not by width times pixel size.
        uint8_t* row = t.lock.bits + ptrdiff_t(y) * t.lock.pitch;
        for (int x = 0; x < destWidth; ++x) {
            const uint32_t v = p.dest[size_t(y) * destWidth + x];
            // A 16-bit surface takes the low half of each word.
            if (c.format.bitCount == 16) {
                const uint16_t v16 = uint16_t(v);
                std::memcpy(row + 2 * x, &v16, 2);
            } else {
                std::memcpy(row + 4 * x, &v, 4);
            }
        }
    }
    draw(t);
    // Readback goes through Row(), so both formats compare as 32-bit words.
    std::vector<uint32_t> out;
    for (int y = 0; y < destHeight; ++y)
        for (uint32_t v : t.Row(y)) out.push_back(v);
    return out;
}

// Builds the run table for the case's mode, then draws with the additive or the alpha kernel.
std::vector<uint32_t> BlitSurface(const SurfacePass& p, const SurfaceCase& c, const SurfaceKernels::BlitArea& area,
                                  int destWidth, int destHeight, bool mirrored = false)
{
    const std::vector<uint8_t> runs = Runs(p, c.additive);
    return DrawSurface(p, c, destWidth, destHeight, [&](SurfaceTarget& t) {
        // The same source is passed to both kernels, with its run table in third place.
        const SurfaceKernels::NativeSource src{p.native.data(), nullptr, runs.data(), p.width};
        if (c.additive)
            SurfaceKernels::BlendAdditiveRuns(t.lock, area, src, c.colour, t.Ch(), mirrored);
        else
            SurfaceKernels::BlendAlphaRuns(t.lock, area, src, c.colour, mirrored);
    });
}

std::vector<uint32_t> StretchSurface(const SurfacePass& p, const SurfaceCase& c, const SurfaceKernels::StretchArea& area,
                                     bool mirrored, int destWidth, int destHeight)
{
    return DrawSurface(p, c, destWidth, destHeight, [&](SurfaceTarget& t) {
        // The stretch gets no run table, only the words and width.
        SurfaceKernels::StretchNearest(t.lock, area, {p.native.data(), nullptr, nullptr, p.width}, c.colour,
                                       c.additive, t.Ch(), mirrored);
    });
}

// The whole pass drawn by the stretch at its own size, plain and mirrored.
void ExpectSameStretchedAtEveryLevel(const std::string& what, const SurfacePass& p, const SurfaceCase& c)
{
    // Source span equals destination size, so the scale is 1 and the stretch should copy pixel for
    // pixel.
    const SurfaceKernels::StretchArea whole{0, 0, p.width, p.height, 0, 0, double(p.width), double(p.height)};
    for (bool mirrored : {false, true})
        ExpectSameAtEveryLevel(what + (mirrored ? ", stretch mirrored" : ", stretch"),
                               [&] { return StretchSurface(p, c, whole, mirrored, p.width, p.height); });
}

// Fixture for the surface cases; SetUp skips each test when VectorLevels() is empty.
class SurfaceBlitSimd : public testing::TestWithParam<SurfaceCase> {
protected:
    void SetUp() override
    {
        if (VectorLevels().empty()) GTEST_SKIP() << "no vector level on this processor";
    }
};

}  // namespace

TEST_P(SurfaceBlitSimd, EveryAlphaAndEveryChannelPair)
{
    const SurfaceCase& c = GetParam();
    // Native alpha x against every destination value of row y.
    SurfacePass alphas = SurfacePairs(c.format, -1, 3);
    // Alpha is the column: i = 300 is column 44, so alpha 44 meets every destination row.
    for (size_t i = 0; i < alphas.native.size(); ++i) alphas.native[i] = uint32_t(i % kSide) << 24 | (Hash(uint32_t(i)) & 0xFFFFFF);
    // Area fields in the order the width test uses: destination x, y, source x, y, width, height.
    ExpectSameAtEveryLevel("alpha pairs", [&] { return BlitSurface(alphas, c, {0, 0, 0, 0, kSide, kSide}, kSide, kSide); });
    for (int alpha : kPassAlphas) {
        // Seed alpha + 7 differs from the image test's seeds.
        const SurfacePass p = SurfacePairs(c.format, alpha, uint32_t(alpha + 7));
        ExpectSameAtEveryLevel("alpha " + std::to_string(alpha),
                               [&] { return BlitSurface(p, c, {0, 0, 0, 0, kSide, kSide}, kSide, kSide); });
        ExpectSameAtEveryLevel("alpha " + std::to_string(alpha) + " mirrored",
                               [&] { return BlitSurface(p, c, {0, 0, 0, 0, kSide, kSide}, kSide, kSide, true); });
        ExpectSameStretchedAtEveryLevel("alpha " + std::to_string(alpha), p, c);
    }
    ExpectSameStretchedAtEveryLevel("alpha pairs", alphas, c);
}

TEST_P(SurfaceBlitSimd, RandomWordsEveryWidthOffsetAndAlignment)
{
    const SurfaceCase& c = GetParam();
    uint32_t seed = 5;
    std::vector<int> widths;
    for (int w = 1; w <= 70; ++w) widths.push_back(w);
    for (int w : {255, 256, 257, 1000}) widths.push_back(w);
    // 16-bit destinations keep random values in the low half only.
    const uint32_t destMask = c.format.bitCount == 16 ? 0xFFFF : 0xFFFFFFFF;
    for (int width : widths) {
        for (int srcOffset = 0; srcOffset < 8; ++srcOffset) {
            for (int destOffset = 0; destOffset < 8; ++destOffset) {
                // Same width and height for source and destination, three rows each.
                SurfacePass p{width + 8, 3, {}, {}};
                for (int i = 0; i < p.width * p.height; ++i) {
                    const uint32_t h = Hash(++seed);
                    const int band = (i / 6 + int(seed % 3)) % 4;
                    const uint32_t alpha = band == 0 ? 0 : band == 3 ? 255 : 1 + (h >> 24) % 254;
                    // Black stretches for the additive runs.
                    p.native.push_back(alpha << 24 | (band == 0 ? 0 : h & 0xFFFFFF));
                    p.dest.push_back(Hash(h) & destMask);
                }
                for (bool mirrored : {false, true})
                    ExpectSameAtEveryLevel("width " + std::to_string(width) + " offsets " +
                                               std::to_string(srcOffset) + "/" + std::to_string(destOffset) +
                                               (mirrored ? " mirrored" : ""),
                                           [&] {
                                               // Rows 1 and 2 from srcOffset to destOffset, plain
                                               // and mirrored.
                                               return BlitSurface(p, c, {destOffset, 0, srcOffset, 1, width, 2},
                                                                  p.width, p.height, mirrored);
                                           });
            }
        }
    }
}

// The stretch over random words with black and transparent stretches: every destination
// width up to past two vectors and some long ones, reduced and enlarged (by whole and
// uneven factors), from fractional source offsets, mirrored or not, at any alignment.
TEST_P(SurfaceBlitSimd, StretchEveryWidthScaleOffsetAndMirror)
{
    const SurfaceCase& c = GetParam();
    uint32_t seed = 17;
    std::vector<int> widths;
    for (int w = 1; w <= 40; ++w) widths.push_back(w);
    for (int w : {63, 64, 65, 255, 256, 257, 1000}) widths.push_back(w);
    const uint32_t destMask = c.format.bitCount == 16 ? 0xFFFF : 0xFFFFFFFF;
    constexpr int kSrcHeight = 7, kDestHeight = 3;
    for (int width : widths) {
        // Twice the width plus 8: width 4 gives 16, so span 12 from 3.5 fits; width 10 gives 28
        // and span 30 is skipped.
        const int srcWidth = 2 * width + 8;
        SurfacePass p{srcWidth, kSrcHeight, {}, {}};
        for (int i = 0; i < p.width * p.height; ++i) {
            const uint32_t h = Hash(++seed);
            // Five bands: band 4 zeroes the whole word, band 1 keeps alpha but black colour.
            const int band = (i / 5 + int(seed % 3)) % 5;
            const uint32_t alpha = band == 0 ? 0 : band == 3 ? 255 : 1 + (h >> 24) % 254;
            p.native.push_back(band == 4 ? 0 : alpha << 24 | (band == 1 ? 0 : h & 0xFFFFFF));
        }
        // Four spare columns let destX 0, 1 and 3 fit.
        const int destWidth = width + 4;
        for (int i = 0; i < destWidth * kDestHeight; ++i) p.dest.push_back(Hash(++seed) & destMask);
        // Source widths: a third, uneven reductions, the same, uneven enlargements.
        const double spans[] = {width * 3.0, width * 1.7 + 0.3, double(width), width * 0.5, width * 0.37 + 0.5};
        for (double span : spans) {
            for (double srcX : {0.0, 1.25, 3.5}) {
                // Skips areas that would read past the source's right edge.
                if (srcX + span > srcWidth) continue;
                for (int destX : {0, 1, 3}) {
                    if (destX + width > destWidth) continue;
                    // 5.5 source rows from row 0.5 map onto 3 destination rows, ending at row 6.0
                    // inside the 7 rows.
                    const SurfaceKernels::StretchArea area{destX, 0, width, kDestHeight, srcX, 0.5, span, 5.5};
                    for (bool mirrored : {false, true})
                        ExpectSameAtEveryLevel("width " + std::to_string(width) + " from " + std::to_string(span) +
                                                   " at " + std::to_string(srcX) + " to " + std::to_string(destX) +
                                                   (mirrored ? " mirrored" : ""),
                                               [&] { return StretchSurface(p, c, area, mirrored, destWidth, kDestHeight); });
                }
            }
        }
    }
}

// Instances are named by the case name.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceBlitSimd, testing::ValuesIn(kSurfaceCases),
                         [](const testing::TestParamInfo<SurfaceCase>& i) { return std::string(i.param.name); });

TEST(SurfaceBlitSimdFactors, EveryColourFactorAndChannelPair)
{
    if (VectorLevels().empty()) GTEST_SKIP() << "no vector level on this processor";
    for (int f = 0; f < 256; ++f) {
        // Each factor gets a hashed alpha a; grey555 and add565 keep alpha 255.
        const uint32_t u = uint32_t(f), a = Hash(u) & 0xFF;
        const SurfaceCase cases[] = {
            {"grey32", plat::kFormatRgb32, {u, u, u, a}, false},
            {"colour32", plat::kFormatRgb32, {u, 255 - u, u ^ 0x3C, a}, false},
            {"colour565", plat::kFormat565, {u, 255 - u, u ^ 0x3C, a}, false},
            {"grey565", plat::kFormat565, {u, u, u, a}, false},
            {"grey555", plat::kFormat555, {u, u, u, 255}, false},
            {"add32", plat::kFormatRgb32, {u, 255 - u, u ^ 0x3C, a}, true},
            {"add565", plat::kFormat565, {u, 255 - u, u ^ 0x3C, 255}, true},
        };
        for (const SurfaceCase& c : cases) {
            const SurfacePass p = SurfacePairs(c.format, -1, u, 16);
            ExpectSameAtEveryLevel(std::string(c.name) + " factor " + std::to_string(f),
                                   [&] { return BlitSurface(p, c, {0, 0, 0, 0, kSide, 16}, kSide, 16); });
            ExpectSameStretchedAtEveryLevel(std::string(c.name) + " factor " + std::to_string(f), p, c);
        }
    }
}

// Asking for more than the processor has gives Supported() instead.
TEST(BlitSimdLevelTest, SetLevelNeverRisesAboveTheProcessor)
{
    LevelReset reset;
    EXPECT_EQ(BlitSimd::SetLevel(Level::Avx2), BlitSimd::Supported());
    EXPECT_EQ(BlitSimd::Current(), BlitSimd::Supported());
    EXPECT_EQ(BlitSimd::SetLevel(Level::Scalar), Level::Scalar);
    // The scalar level is expected to leave no active vector kernel.
    EXPECT_EQ(BlitSimd::Active(), nullptr);
}
