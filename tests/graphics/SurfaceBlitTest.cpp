// Surface blit, span, stretch and rotation kernels, bit for bit against hand-worked values.
#include "SurfaceTarget.h"

#include <gtest/gtest.h>

using namespace Lumo::SurfaceKernels;
using testsupport::kFormat444;
using testsupport::SurfaceTarget;

namespace {

// Full white at full alpha. The white cases below expect opaque source words to come out unchanged
// with this colour.
const Rgba kWhite{255, 255, 255, 255};

// One source row with its run bytes.
struct Row1 {
    // Pixel words in the target's native layout with alpha in the top byte. A zero word is
    // transparent.
    std::vector<uint32_t> native;
    // One byte per pixel: how many pixels, counting this one, are left in the current run of like
    // alpha, capped at 255.
    std::vector<uint8_t> runs;
    // Passes no index array, so the kernels read these words directly rather than through a table.
    // The last field is the row width in pixels.
    NativeSource Source() const { return {native.data(), nullptr, runs.data(), int(native.size())}; }
};

// Opaque red, opaque red, half-covered grey (colour already premultiplied), transparent x2:
// alpha runs 2 1 1 2 1.
Row1 AlphaRow(uint32_t red, uint32_t grey)
{
    return {{0xFF000000 | red, 0xFF000000 | red, 0x80000000 | grey, 0, 0}, {2, 1, 1, 2, 1}};
}

// Inputs for one format and the pixels it should produce. red and grey are the two source colours
// already packed in that format.
struct AlphaCase {
    const char* name;
    plat::PixelFormat format;
    uint32_t red, grey;  // native colour bits
    Rgba colour;
    uint32_t background;
    // Worked for white565: background 0xFFFF is 31, 63, 31. Each scaled by 128 >> 8 gives 15, 31,
    // 15. Adding grey's 8, 16, 8 gives 23, 47, 23, which packs to 0xBDF7.
    uint32_t opaque, half;  // expected at the red and at the grey pixel
};

// White: opaque runs copy n; the half pixel is d x (256 - 128) >> 8 per channel plus n.
// Grey colour (100,100,100): k = 100, k5 = 12 on the spread layouts. (100,101,100) takes the
// per-channel form. (255,255,255,128) is not white: opaque pixels blend at a' = 128.
const AlphaCase kAlphaCases[] = {
    {"white565", plat::kFormat565, 0xF800, 0x4208, kWhite, 0xFFFF, 0xF800, 0xBDF7},
    {"white555", plat::kFormat555, 0x7C00, 0x2108, kWhite, 0x7FFF, 0x7C00, 0x5EF7},
    {"white444", kFormat444, 0x0F00, 0x0444, kWhite, 0x0FFF, 0x0F00, 0x0BBB},
    {"whiteRgb32", plat::kFormatRgb32, 0xFF0000, 0x404040, kWhite, 0x00FFFFFF, 0xFFFF0000, 0x80BFBFBF},
    {"grey565", plat::kFormat565, 0xF800, 0x4208, {100, 100, 100, 255}, 0xFFFF, 0x5800, 0x94B2},
    {"notGrey565", plat::kFormat565, 0xF800, 0x4208, {100, 101, 100, 255}, 0xFFFF, 0x6000, 0x94B2},
    {"greyRgb32", plat::kFormatRgb32, 0xFF0000, 0x404040, {100, 100, 100, 255}, 0x00FFFFFF, 0x00630000, 0x00989898},
    {"halfWhiteRgb32", plat::kFormatRgb32, 0xFF0000, 0x404040, {255, 255, 255, 128}, 0x00FFFFFF, 0x00FF7F7F, 0x00DFDFDF},
    {"whiteBgr32", plat::kFormatBgr32, 0x0000FF, 0x404040, kWhite, 0x00FFFFFF, 0xFF0000FF, 0x80BFBFBF},
    {"grey555", plat::kFormat555, 0x7C00, 0x2108, {100, 100, 100, 255}, 0x7FFF, 0x2C00, 0x4A52},
    {"notGrey444", kFormat444, 0x0F00, 0x0444, {100, 101, 100, 255}, 0x0FFF, 0x0500, 0x0999},
};

// An empty fixture. Each kAlphaCases entry becomes one instance of the test below.
class AlphaBlit : public testing::TestWithParam<AlphaCase> {};

}  // namespace

TEST_P(AlphaBlit, CopiesBlendsAndSkipsRunByRun)
{
    const AlphaCase& c = GetParam();
    const Row1 row = AlphaRow(c.red, c.grey);
    SurfaceTarget t(6, 1, c.format, c.background);
    // The rectangle reads destination x 1, destination y 0, source x 0, source y 0, width 5,
    // height 1, as the run-edge test below bears out. So source pixels 0 to 4 land on columns 1 to
    // 5, and column 0 keeps the background.
    BlendAlphaRuns(t.lock, {1, 0, 0, 0, 5, 1}, row.Source(), c.colour, false);
    // The two transparent source pixels leave columns 4 and 5 holding the background.
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{c.background, c.opaque, c.opaque, c.half, c.background, c.background}));

    // Mirrored: source column i lands on destination column x + width - 1 - i.
    SurfaceTarget m(6, 1, c.format, c.background);
    // With the mirror flag the two reds land on columns 5 and 4, the half pixel stays on column 3,
    // and the transparent pair falls on columns 2 and 1.
    BlendAlphaRuns(m.lock, {1, 0, 0, 0, 5, 1}, row.Source(), c.colour, true);
    EXPECT_EQ(m.Row(0), (std::vector<uint32_t>{c.background, c.background, c.background, c.half, c.opaque, c.opaque}));
}

// The name callback makes instances read as
// Formats/AlphaBlit.CopiesBlendsAndSkipsRunByRun/grey565.
INSTANTIATE_TEST_SUITE_P(Formats, AlphaBlit, testing::ValuesIn(kAlphaCases),
                         [](const testing::TestParamInfo<AlphaCase>& i) { return std::string(i.param.name); });

TEST(SurfaceBlit, LongRunsAreCutAt255AndAtTheRectangleEdge)
{
    // 280 opaque pixels then 20 transparent ones: run bytes 255, 254, ... and 20 .. 1.
    Row1 row;
    for (int i = 0; i < 300; ++i) {
        // Opaque pixel i carries i + 1 in its low bits, so each copied position can be told apart
        // from its neighbours.
        row.native.push_back(i < 280 ? 0xFF000000u | uint32_t(i + 1) : 0u);
        // left counts the pixels from i to the end of its run: 280 - i in the opaque part and 300
        // - i in the tail. For i = 10 that is 270, which is stored as 255.
        const int left = i < 280 ? 280 - i : 300 - i;
        row.runs.push_back(uint8_t(left > 255 ? 255 : left));
    }
    // The background has alpha 0, so it differs from every opaque source word.
    SurfaceTarget t(300, 1, plat::kFormatRgb32, 0x00ABCDEF);
    BlendAlphaRuns(t.lock, {0, 0, 0, 0, 300, 1}, row.Source(), kWhite, false);
    // ASSERT stops at the first wrong column, and the streamed x names it.
    for (int x = 0; x < 300; ++x) ASSERT_EQ(t.At(x, 0), x < 280 ? 0xFF000000u | uint32_t(x + 1) : 0x00ABCDEFu) << x;

    // A run that goes on past the source rectangle stops at its edge.
    SurfaceTarget s(8, 1, plat::kFormatRgb32, 0x00ABCDEF);
    // Source x 10 sits inside a run byte of 255. Even so, only source pixels 10 to 13 (values 11
    // to 14) reach columns 2 to 5.
    BlendAlphaRuns(s.lock, {2, 0, 10, 0, 4, 1}, row.Source(), kWhite, false);
    EXPECT_EQ(s.Row(0), (std::vector<uint32_t>{0x00ABCDEF, 0x00ABCDEF, 0xFF00000B, 0xFF00000C, 0xFF00000D,
                                               0xFF00000E, 0x00ABCDEF, 0x00ABCDEF}));
}

TEST(SurfaceBlit, ColourTableSourcesLookUpEveryPixel)
{
    // Table entries as native 5-6-5 words with alpha on top: index 0 transparent, 1 opaque red, 2
    // the half-alpha grey.
    const uint32_t table[3] = {0, 0xFF00F800, 0x80004208};
    // With the table first and these bytes second in the source, every pixel is looked up through
    // its index.
    const uint8_t indices[4] = {1, 2, 0, 1};
    const uint8_t runs[4] = {1, 1, 1, 1};
    SurfaceTarget t(4, 1, plat::kFormat565, 0xFFFF);
    BlendAlphaRuns(t.lock, {0, 0, 0, 0, 4, 1}, {table, indices, runs, 4}, kWhite, false);
    // Entries resolve as on the direct row: red copies, grey blends over white to 0xBDF7, and
    // index 0 leaves 0xFFFF.
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xF800, 0xBDF7, 0xFFFF, 0xF800}));
}

TEST(SurfaceBlit, OpaqueCopyWritesNativeWordsAndHonoursTransparency)
{
    // Alpha bytes are opaque, zero, opaque. On a 16-bit surface only the low half of each word
    // reaches the pixel.
    const std::vector<uint32_t> native{0xFF00F800, 0x000007E0, 0xFF00001F};
    const NativeSource src{native.data(), nullptr, nullptr, 3};
    SurfaceTarget t(3, 1, plat::kFormat565, 0x1234);
    // With transparency on, the zero-alpha middle word is passed over, and column 1 keeps 0x1234.
    CopyNative(t.lock, {0, 0, 0, 0, 3, 1}, src, true);
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xF800, 0x1234, 0x001F}));
    // With transparency off, the same word is written despite its zero alpha.
    CopyNative(t.lock, {0, 0, 0, 0, 3, 1}, src, false);
    EXPECT_EQ(t.At(1, 0), 0x07E0u);
    SurfaceTarget w(3, 1, plat::kFormatRgb32);
    // On a 32-bit surface the whole word is stored, alpha byte included.
    CopyNative(w.lock, {0, 0, 0, 0, 3, 1}, src, false);
    EXPECT_EQ(w.Row(0), (std::vector<uint32_t>{0xFF00F800, 0x000007E0, 0xFF00001F}));
}

TEST(SurfaceBlit, AdditiveSkipsBlackRunsAndSaturates)
{
    // Red, black with alpha, transparent, green: non-black runs 1 2 1 1.
    const Row1 row16{{0xFF00F800, 0x80000000, 0, 0xFF0007E0}, {1, 2, 1, 1}};
    // In 5-6-5 the background 0x8410 is 16, 32, 16.
    SurfaceTarget t(4, 1, plat::kFormat565, 0x8410);
    BlendAdditiveRuns(t.lock, {0, 0, 0, 0, 4, 1}, row16.Source(), kWhite, t.Ch(), false);
    // Red gives 16 + 31, saturating at 31, so 0xFC10. Green gives 32 + 63, saturating at 63, so
    // 0x87F0. The run of 2 covers the black and the transparent word, and both columns stay
    // 0x8410.
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xFC10, 0x8410, 0x8410, 0x87F0}));
    // Colourised (64,64,64): red 16 + (31 x 64 >> 8) = 23, green 32 + 15 = 47.
    SurfaceTarget c(4, 1, plat::kFormat565, 0x8410);
    // The final true mirrors the row, so green lands on column 0 and red on column 3.
    BlendAdditiveRuns(c.lock, {0, 0, 0, 0, 4, 1}, row16.Source(), {64, 64, 64, 255}, c.Ch(), true);
    EXPECT_EQ(c.Row(0), (std::vector<uint32_t>{0x85F0, 0x8410, 0x8410, 0xBC10}));

    const Row1 row555{{0xFF007C00, 0x80000000, 0, 0xFF0003E0}, {1, 2, 1, 1}};
    SurfaceTarget f(4, 1, plat::kFormat555, 0x4210);
    BlendAdditiveRuns(f.lock, {0, 0, 0, 0, 4, 1}, row555.Source(), kWhite, f.Ch(), false);
    // In 5-5-5, 0x4210 is 16 per channel. Red 16 + 31 saturates to 31, giving 0x7E10, and green
    // likewise gives 0x43F0.
    EXPECT_EQ(f.Row(0), (std::vector<uint32_t>{0x7E10, 0x4210, 0x4210, 0x43F0}));

    const Row1 row32{{0x80404040}, {1}};
    SurfaceTarget s(2, 1, plat::kFormatRgb32, 0x00F0F0F0);
    // Column 1 gets a nonzero alpha byte, so the result shows what becomes of it.
    s.Set(1, 0, 0xAA101010);
    // Each call covers one column: source x 0 onto destination x 0, then onto destination x 1.
    BlendAdditiveRuns(s.lock, {0, 0, 0, 0, 1, 1}, row32.Source(), kWhite, s.Ch(), false);
    BlendAdditiveRuns(s.lock, {1, 0, 0, 0, 1, 1}, row32.Source(), kWhite, s.Ch(), false);
    // 0xF0 + 0x40 saturates to 0xFF, and 0x10 + 0x40 is 0x50. The source alpha 0x80 does not scale
    // the add, and both results have a zero top byte, even where 0xAA stood.
    EXPECT_EQ(s.Row(0), (std::vector<uint32_t>{0x00FFFFFF, 0x00505050}));
}

TEST(SurfaceBlit, DirectBlendFromArgbInEveryLayout)
{
    const uint32_t argb = 0x80FF8040;  // alpha 128: red 255, green 128, blue 64
    // A one-pixel ARGB source with no index array. The last field is the width.
    const ArgbSource src{&argb, nullptr, 1};
    struct Case {
        plat::PixelFormat format;
        bool rgbOrder;
        uint32_t before, after;
    } cases[] = {
        {plat::kFormat565, true, 0x0000, 0x7A04},        // a5 = 16: half of 31, 32, 8
        {plat::kFormat565, true, 0xFFFF, 0xFDF3},        // negative differences wrap
        {plat::kFormat555, true, 0x0000, 0x3D04},
        {plat::kFormat565, false, 0x0000, 0x79E3},       // generic: multiply by M first
        {plat::kFormatRgb32, true, 0x00000000, 0x007F4020},
        {plat::kFormatRgb32, true, 0xFFFFFFFF, 0x00FFBF9F},
        {plat::kFormatBgr32, false, 0x00000000, 0x0020407F},  // generic: shift first
    };
    for (const Case& c : cases) {
        SurfaceTarget t(1, 1, c.format, c.before);
        // rgbOrder picks between the specialised paths and the generic ones marked in the table.
        // For the first case, 15 << 11 | 16 << 5 | 4 = 0x7A04.
        BlendDirect(t.lock, {0, 0, 0, 0, 1, 1}, src, c.rgbOrder);
        // The streamed red mask and starting word identify the failing case.
        EXPECT_EQ(t.At(0, 0), c.after) << std::hex << c.format.redMask << " " << c.before;
    }
}

TEST(SurfaceSpans, CoverageWeightsTheColourAlpha)
{
    // Coverage map at origin (1, 0), pitch 8; the span at y 1, x 2 reads bytes 9, 10, 11.
    uint8_t coverage[16] = {};
    coverage[9] = 255;
    coverage[10] = 0;
    coverage[11] = 127;
    SurfaceTarget t(6, 2, plat::kFormatRgb32, 0x0000FF00);
    // The arguments are row 1, start column 2, three pixels, opaque red, the map, its origin (1,
    // 0) and pitch 8. The byte read is (y - 0) x 8 + (x - 1).
    FillCoverageSpan(t.lock, 1, 2, 3, {255, 0, 0, 255}, coverage, 1, 0, 8);
    // a = (k + 1) x 255 >> 8: 255, 0, 127. Red packs as 0xFE.
    EXPECT_EQ(t.Row(1), (std::vector<uint32_t>{0xFF00, 0xFF00, 0x00FD0000, 0xFF00, 0x007E8000, 0xFF00}));
    // Row 0 lies outside the span and keeps the background everywhere.
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>(6, 0xFF00)));

    // Each case draws one pixel at full coverage on a zero surface.
    struct Case {
        plat::PixelFormat format;
        Rgba colour;
        uint32_t after;
    } cases[] = {
        {plat::kFormat565, kWhite, 0xEFBD},
        {plat::kFormat555, kWhite, 0x77BD},
        {plat::kFormatBgr32, {255, 0, 0, 255}, 0x0000FD},
    };
    for (const Case& c : cases) {
        SurfaceTarget s(1, 1, c.format);
        const uint8_t full = 255;
        // A single full-coverage byte with origin (0, 0) and pitch 1.
        FillCoverageSpan(s.lock, 0, 0, 1, c.colour, &full, 0, 0, 1);
        EXPECT_EQ(s.At(0, 0), c.after);
    }
}

TEST(SurfaceStretch, SamplesNearestLeftToRightOrMirrored)
{
    const std::vector<uint32_t> native{0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
    const NativeSource src{native.data(), nullptr, nullptr, 3};
    SurfaceTarget t(7, 1, plat::kFormatRgb32, 0x00FFFFFF);
    // The fields are destination x, y, width and height, then source x, y, width and height. 28086
    // is 3 / 7 in 16.16 fixed point, truncated, so pixel 3 samples 84258 >> 16 = 1.
    const StretchArea area{0, 0, 7, 1, 0.0, 0.0, 3.0, 1.0};  // step 28086: 0 0 0 1 1 2 2
    // After the colour come additive off, the channel tables and mirror off.
    StretchNearest(t.lock, area, src, kWhite, false, t.Ch(), false);
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,
                                               0xFFFF0000, 0xFFFF0000}));
    SurfaceTarget m(7, 1, plat::kFormatRgb32, 0x00FFFFFF);
    // Mirrored, the row holds the same sample sequence read from the right end.
    StretchNearest(m.lock, area, src, kWhite, false, m.Ch(), true);
    EXPECT_EQ(m.Row(0), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00, 0xFF0000FF,
                                               0xFF0000FF, 0xFF0000FF}));
    // Colourised at alpha 128 over white: a' = 128, k = 128.
    SurfaceTarget c(1, 1, plat::kFormatRgb32, 0x00FFFFFF);
    StretchNearest(c.lock, {0, 0, 1, 1, 0, 0, 1, 1}, src, {255, 255, 255, 128}, false, c.Ch(), false);
    EXPECT_EQ(c.At(0, 0), 0x007F7FFFu);
}

TEST(SurfaceStretch, TwoTimesShowsEachTexelTwiceInRowsAndColumns)
{
    const std::vector<uint32_t> native{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
    SurfaceTarget t(4, 4, plat::kFormat565);
    // A 2 x 2 source drawn into 4 x 4. The source width is 2, so 1 and 2 form source row 0, and 3
    // and 4 form source row 1.
    StretchNearest(t.lock, {0, 0, 4, 4, 0, 0, 2, 2}, {native.data(), nullptr, nullptr, 2}, kWhite, false, t.Ch(),
                   false);
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{1, 1, 2, 2}));
    EXPECT_EQ(t.Row(1), (std::vector<uint32_t>{1, 1, 2, 2}));
    EXPECT_EQ(t.Row(3), (std::vector<uint32_t>{3, 3, 4, 4}));
}

TEST(SurfaceStretch, SixteenBitBlendsAndAdditiveForms)
{
    const std::vector<uint32_t> native{0x80004208, 0};
    const NativeSource src{native.data(), nullptr, nullptr, 2};
    SurfaceTarget t(2, 3, plat::kFormat565, 0xFFFF);
    // Over white, 0x4208 at alpha 0x80 blends to 0xBDF7 as in the alpha-run cases, and the zero
    // word leaves 0xFFFF.
    StretchNearest(t.lock, {0, 0, 2, 1, 0, 0, 2, 1}, src, kWhite, false, t.Ch(), false);
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xBDF7, 0xFFFF}));
    t.Set(0, 1, 0x8410);
    t.Set(0, 2, 0x8410);
    // Additive: 0x8410 + 0x4208 gives 16 + 8, 32 + 16, 16 + 8 = 24, 48, 24, which packs to 0xC618.
    StretchNearest(t.lock, {0, 1, 2, 1, 0, 0, 2, 1}, src, kWhite, true, t.Ch(), false);
    // Colour 64 scales 8, 16, 8 down to 2, 4, 2, so the sum 18, 36, 18 packs to 0x9492.
    StretchNearest(t.lock, {0, 2, 2, 1, 0, 0, 2, 1}, src, {64, 64, 64, 255}, true, t.Ch(), false);
    EXPECT_EQ(t.Row(1), (std::vector<uint32_t>{0xC618, 0xFFFF}));  // a zero word is skipped
    EXPECT_EQ(t.Row(2), (std::vector<uint32_t>{0x9492, 0xFFFF}));

    const std::vector<uint32_t> native555{0x80002108};
    SurfaceTarget f(1, 1, plat::kFormat555, 0x4210);
    StretchNearest(f.lock, {0, 0, 1, 1, 0, 0, 1, 1}, {native555.data(), nullptr, nullptr, 1}, kWhite, true, f.Ch(),
                   false);
    // In 5-5-5, 16 + 8 = 24 per channel, and 24 << 10 | 24 << 5 | 24 = 0x6318.
    EXPECT_EQ(f.At(0, 0), 0x6318u);
}

namespace {

// A 4 x 3 opaque source whose pixel (0, 0) and neighbourhood is 0xFF102030.
std::vector<uint32_t> RotSource()
{
    // All twelve pixels share one colour, so every bilinear sample mixes only 0xFF102030, whatever
    // its weights.
    std::vector<uint32_t> p(12, 0xFF102030);
    return p;
}

}  // namespace

TEST(SurfaceRotated, AngleZeroDrawsInnerColumnsAndAllButTheLastRow)
{
    const std::vector<uint32_t> pixels = RotSource();
    const ArgbSource src{pixels.data(), nullptr, 4};
    RotatedArea a;
    a.x = 2;
    a.y = 1;
    // The bounds cover columns 2 to 5 and rows 1 to 3 of the 8 x 5 target, matching a 4 x 3 source
    // placed at (2, 1).
    a.boundsX = 2;
    a.boundsY = 1;
    a.boundsWidth = 4;
    a.boundsHeight = 3;
    a.srcWidth = 4;
    a.srcHeight = 3;
    // Every sample sits on a texel: a00 = 255 x 65533 >> 16 = 254, so each channel becomes
    // c x 254 >> 8 on black.
    SurfaceTarget t(8, 5, plat::kFormatRgb32);
    RotatedBilinear(t.lock, a, src, kWhite, false, t.Ch(), true);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            // Of those bounds only columns 3 and 4 and rows 1 and 2 are drawn. The edge columns
            // and the bottom row are left alone.
            const bool drawn = (x == 3 || x == 4) && (y == 1 || y == 2);
            // 0x10, 0x20 and 0x30, each times 254 >> 8, give 0x0F, 0x1F and 0x2F.
            EXPECT_EQ(t.At(x, y), drawn ? 0x000F1F2Fu : 0u) << x << "," << y;
        }

    // The 5-6-5 case packs the source as 2, 8, 6. Each times 254 >> 8 gives 1, 7, 5, which is
    // 0x08E5.
    struct Case {
        plat::PixelFormat format;
        Rgba colour;
        bool additive, rgbOrder;
        uint32_t before, after;
    } cases[] = {
        {plat::kFormatRgb32, kWhite, false, true, 0x00FFFFFF, 0x00102030},    // per byte
        {plat::kFormatRgb32, kWhite, false, false, 0x00000000, 0x000F1F2F},   // generic
        {plat::kFormat565, kWhite, false, true, 0x0000, 0x08E5},              // spread 5-6-5
        {plat::kFormat565, kWhite, true, true, 0x0000, 0x00E5},               // additive scales by 255/256
        {plat::kFormatRgb32, {255, 255, 255, 254}, false, true, 0x00FFFFFF, 0x00122232},  // colourised
        {plat::kFormat555, kWhite, false, true, 0x0000, 0x0465},              // spread 5-5-5
        {kFormat444, kWhite, false, true, 0x0000, 0x0012},                    // other 16-bit masks
    };
    for (const Case& c : cases) {
        SurfaceTarget s(8, 5, c.format, c.before);
        RotatedBilinear(s.lock, a, src, c.colour, c.additive, s.Ch(), c.rgbOrder);
        EXPECT_EQ(s.At(3, 1), c.after) << std::hex << c.after;
        // Column 2 is a bounds column that is never drawn, so it keeps the starting word in every
        // format.
        EXPECT_EQ(s.At(2, 1), c.before);
    }
}

TEST(SurfaceRotated, OnePixelWideSourceDrawsNothing)
{
    const std::vector<uint32_t> pixels(3, 0xFFFFFFFF);
    RotatedArea a;
    a.boundsWidth = 1;
    a.boundsHeight = 3;
    a.srcWidth = 1;
    a.srcHeight = 3;
    SurfaceTarget t(2, 3, plat::kFormat565);
    // With a one-column source the whole 2 x 3 target stays zero. The position fields of the area
    // keep their defaults.
    RotatedBilinear(t.lock, a, {pixels.data(), nullptr, 1}, kWhite, false, t.Ch(), true);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(t.Row(y), (std::vector<uint32_t>{0, 0}));
}
