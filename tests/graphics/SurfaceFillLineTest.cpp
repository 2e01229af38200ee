// Surface fills and lines, bit for bit against values worked out by hand.
#include "SurfaceTarget.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace Lumo::SurfaceKernels;
using testsupport::kFormat444;
using testsupport::SurfaceTarget;

namespace {

// The input colour, the word every pixel starts as, and the word expected wherever the kernel
// draws.
struct FillCase {
    const char* name;
    plat::PixelFormat format;
    Rgba colour;
    uint32_t before;
    uint32_t after;
};

// Opaque: each channel (c x M [+ M on 16 bits]) >> 8 & M. Translucent (a = 128, ia = 128):
// source terms from (c x a + 128 or 127) >> 8, destination terms (d & M) x ia.
const FillCase kNormalFills[] = {
    {"white565", plat::kFormat565, {255, 255, 255, 255}, 0, 0xFFFF},
    {"white555", plat::kFormat555, {255, 255, 255, 255}, 0, 0x7FFF},
    {"white444", kFormat444, {255, 255, 255, 255}, 0, 0x0FFF},
    {"whiteRgb32", plat::kFormatRgb32, {255, 255, 255, 255}, 0, 0x00FEFEFE},
    {"whiteBgr32", plat::kFormatBgr32, {255, 255, 255, 255}, 0, 0x00FEFEFE},
    {"colour565", plat::kFormat565, {200, 100, 50, 255}, 0, 0xC306},
    {"colourRgb32", plat::kFormatRgb32, {200, 100, 50, 255}, 0, 0x00C76331},
    {"colourBgr32", plat::kFormatBgr32, {200, 100, 50, 255}, 0, 0x003163C7},
    {"half565", plat::kFormat565, {200, 100, 50, 128}, 0xFFFF, 0xDD72},
    {"halfRgb32", plat::kFormatRgb32, {200, 100, 50, 128}, 0x00FFFFFF, 0x00E3B198},
    {"halfBgr32", plat::kFormatBgr32, {200, 100, 50, 128}, 0x00FFFFFF, 0x0098B1E3},
    {"half555", plat::kFormat555, {200, 100, 50, 128}, 0x7FFF, 0x6EB2},
    {"half444", kFormat444, {200, 100, 50, 128}, 0x0FFF, 0x0C98},
};

// k = (c x a / 255) >> (8 - bits); (100, 50, 25, 128) gives 50, 25, 12 before the shift.
const FillCase kAdditiveFills[] = {
    {"white565", plat::kFormat565, {255, 255, 255, 255}, 0x8410, 0xFFFF},
    {"zeroAlpha565", plat::kFormat565, {255, 255, 255, 0}, 0x8410, 0x8410},
    {"colour565", plat::kFormat565, {100, 50, 25, 128}, 0x8410, 0xB4D1},
    {"colour555", plat::kFormat555, {100, 50, 25, 128}, 0x4210, 0x5A71},
    {"colour444", kFormat444, {100, 50, 25, 128}, 0x0888, 0x0B98},
    {"saturatesRgb32", plat::kFormatRgb32, {100, 50, 25, 128}, 0x00F0F0F0, 0x00FFFFFC},
    {"dropsTopByteRgb32", plat::kFormatRgb32, {100, 50, 25, 128}, 0xAA102030, 0x0042393C},
    {"colourBgr32", plat::kFormatBgr32, {100, 50, 25, 128}, 0x00102030, 0x001C3962},
};

// Separate fixtures give the normal and the additive tables their own instance names.
class NormalFill : public testing::TestWithParam<FillCase> {};
class AdditiveFill : public testing::TestWithParam<FillCase> {};

// The case name becomes the instance suffix, so names within a table must be distinct identifiers.
std::string CaseName(const testing::TestParamInfo<FillCase>& i) { return i.param.name; }

}  // namespace

TEST_P(NormalFill, StoresTheWorkedValueInsideTheRectangleOnly)
{
    const FillCase& c = GetParam();
    SurfaceTarget t(5, 4, c.format, c.before);
    // The rectangle starts at (1, 1) and is 3 wide and 2 high: columns 1 to 3, rows 1 to 2.
    NormalFillRect(t.lock, 1, 1, 3, 2, c.colour);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            // Worked for colour565: red 200 x 0xF800 + 0xF800 = 12761088, and >> 8 gives 0xC2B8,
            // masked to 0xC000. Green gives 0x300 and blue 6, so the word is 0xC306.
            EXPECT_EQ(t.At(x, y), inside ? c.after : c.before) << x << "," << y;
        }
}

TEST_P(AdditiveFill, SaturatesEachChannelThroughTheTables)
{
    const FillCase& c = GetParam();
    SurfaceTarget t(3, 2, c.format, c.before);
    // Only row 1 is filled, across all three columns. Row 0 checks that nothing outside is
    // touched.
    AdditiveFillRect(t.lock, 0, 1, 3, 1, c.colour, t.Ch());
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>(3, c.before)));
    // For colour565 on 0x8410, k = 50, 25, 12 is shifted to 6, 6, 1. Added to 16, 32, 16 it gives
    // 22, 38, 17, which is 0xB4D1. For dropsTopByteRgb32, 0x10 + 0x32, 0x20 + 0x19 and 0x30 + 0x0C
    // give 0x42, 0x39 and 0x3C.
    EXPECT_EQ(t.Row(1), (std::vector<uint32_t>(3, c.after)));
}

INSTANTIATE_TEST_SUITE_P(Formats, NormalFill, testing::ValuesIn(kNormalFills), CaseName);
INSTANTIATE_TEST_SUITE_P(Formats, AdditiveFill, testing::ValuesIn(kAdditiveFills), CaseName);

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every target here starts at zero and lines are drawn in white, so any nonzero pixel counts as
// drawn.
Pixels Drawn(const SurfaceTarget& t)
{
    Pixels p;
    for (int y = 0; y < t.surface.Height(); ++y)
        for (int x = 0; x < t.surface.Width(); ++x)
            if (t.At(x, y) != 0) p.insert({x, y});
    return p;
}

}  // namespace

TEST(SurfaceLine, WalksTheWorkedPixelsInEitherDirection)
{
    struct Case {
        double x1, y1, x2, y2;
        // expected holds every (x, y) the line must touch, and no other pixel may change.
        Pixels expected;
    } cases[] = {
        // x-major, 11 columns from 10 to 20.
        {10, 10, 20, 15, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}, {16, 13}, {17, 13}, {18, 14}, {19, 14}, {20, 15}}},
        {20, 15, 10, 10, {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}, {16, 13}, {17, 13}, {18, 14}, {19, 14}, {20, 15}}},
        // y-major.
        {3, 2, 5, 8, {{3, 2}, {3, 3}, {4, 4}, {4, 5}, {4, 6}, {5, 7}, {5, 8}}},
        // Rising to the right: rows step upward.
        {0, 5, 6, 2, {{0, 5}, {1, 5}, {2, 4}, {3, 4}, {4, 3}, {5, 3}, {6, 2}}},
    };
    for (const Case& c : cases) {
        SurfaceTarget t(24, 20, plat::kFormatRgb32);
        NormalDrawLine(t.lock, c.x1, c.y1, c.x2, c.y2, {255, 255, 255, 255});
        // Both endpoints are included, and the reversed line must give the same set.
        EXPECT_EQ(Drawn(t), c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(SurfaceLine, ColourFormsDifferFromTheFill)
{
    // The line adds M >> 1 before the shift: green 100 gives 0x64 where the fill gives 0x63.
    struct Case {
        plat::PixelFormat format;
        Rgba colour;
        uint32_t before, after;
    } cases[] = {
        {plat::kFormatRgb32, {200, 100, 50, 255}, 0, 0x00C76432},
        {plat::kFormatRgb32, {255, 255, 255, 255}, 0, 0x00FEFEFE},
        {plat::kFormat565, {200, 100, 50, 255}, 0, 0xC306},
        {plat::kFormat565, {200, 100, 50, 128}, 0xFFFF, 0xDD72},
        {plat::kFormat555, {200, 100, 50, 255}, 0, 0x6186},
        {plat::kFormatBgr32, {200, 100, 50, 255}, 0, 0x003264C7},
        {kFormat444, {200, 100, 50, 255}, 0, 0x0B52},
    };
    for (const auto& c : cases) {
        SurfaceTarget t(4, 4, c.format, c.before);
        NormalDrawLine(t.lock, 0, 0, 3, 1, c.colour);  // (0,0) (1,0) (2,1) (3,1)
        // (1, 0) lies on the line and (1, 1) beside it. The pixel beside it must keep the starting
        // word.
        EXPECT_EQ(t.At(1, 0), c.after);
        EXPECT_EQ(t.At(1, 1), c.before);
    }
}

TEST(SurfaceLine, AdditiveLineSaturatesAndSkipsPixelsOffTheSurface)
{
    SurfaceTarget t(4, 3, plat::kFormat565, 0x8410);
    // The colour matches colour565 in the additive fill table, so each visible pixel becomes
    // 0xB4D1.
    AdditiveDrawLine(t.lock, -2, 0, 6, 2, {100, 50, 25, 128}, t.Ch());
    // The walk visits (-2,0) .. (6,2); columns 0..3 are on the surface.
    std::vector<uint32_t> changed;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            if (t.At(x, y) != 0x8410) changed.push_back(t.At(x, y));
    // The walk is x-major over 9 columns, so each of columns 0 to 3 gets exactly one changed
    // pixel.
    EXPECT_EQ(changed, (std::vector<uint32_t>(4, 0xB4D1)));
}

TEST(SurfaceSmoothLine, WeightsTwoPixelsPerStep)
{
    // (0,0) -> (4,2): slope 32768; weights 255, then 127/128 and 255/0 alternately, the
    // end pixel with the last weight 127. On black, weight w gives (0xFE x w) >> 8.
    SurfaceTarget t(6, 4, plat::kFormatRgb32);
    NormalDrawLineSmooth(t.lock, 0, 0, 4, 2, {255, 255, 255, 255});
    // At (0, 0), weight 255 gives 0xFE x 255 >> 8 = 0xFD. Its partner (1, 0), at weight 127, gives
    // 0x7E, and weight 128 at (1, 1) gives 0x7F.
    EXPECT_EQ(t.Row(0), (std::vector<uint32_t>{0xFDFDFD, 0x7E7E7E, 0, 0, 0, 0}));
    EXPECT_EQ(t.Row(1), (std::vector<uint32_t>{0, 0x7F7F7F, 0xFDFDFD, 0x7E7E7E, 0, 0}));
    EXPECT_EQ(t.Row(2), (std::vector<uint32_t>{0, 0, 0, 0x7F7F7F, 0x7E7E7E, 0}));

    // 5-6-5 spread form: K = 0xF7DE, weight 255 (factor 31) gives red 29, green 60, blue 29.
    SurfaceTarget s(6, 4, plat::kFormat565);
    NormalDrawLineSmooth(s.lock, 0, 0, 4, 2, {255, 255, 255, 255});
    // 0xEF9D is 29 << 11 | 60 << 5 | 29.
    EXPECT_EQ(s.At(0, 0), 0xEF9Du);
    EXPECT_EQ(s.At(2, 1), 0xEF9Du);

    // 5-5-5 spread: K = 0x7BDE, 30 x 31 >> 5 = 29 per channel. Other masks per channel:
    // 4-4-4 K = 0xEEE, 14 x 255 >> 8 = 13. BGR: the per-byte form as on RGB.
    struct Case {
        plat::PixelFormat format;
        uint32_t full;
    } cases[] = {{plat::kFormat555, 0x77BD}, {kFormat444, 0x0DDD}, {plat::kFormatBgr32, 0xFDFDFD}};
    for (const Case& c : cases) {
        SurfaceTarget u(6, 4, c.format);
        NormalDrawLineSmooth(u.lock, 0, 0, 4, 2, {255, 255, 255, 255});
        // (0, 0) and (2, 1) both take weight 255, so they must hold the same word.
        EXPECT_EQ(u.At(0, 0), c.full);
        EXPECT_EQ(u.At(2, 1), c.full);
    }
}
