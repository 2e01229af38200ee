/*
 * Tests a software pixel surface in four pixel formats. Locking exposes rows with a 4-byte-aligned
 * pitch. Fills and copies refuse busy, mismatched or out-of-range input with DirectDraw-style
 * error codes. Colour-keyed copies compare only the format's colour bits, and stretching samples
 * the nearest source pixel in 16.16 fixed-point steps. The parameterized suite runs every format
 * case through the same tests, and Row reads results back one row at a time.
 */
#include "platform/Surface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace plat;

namespace {

struct FormatCase {
    const char* name;
    PixelFormat format;
    uint32_t white;  // every channel at its maximum
    uint32_t key;    // a colour value used as the key below
};

const FormatCase kFormats[] = {
    {"565", kFormat565, 0xFFFF, 0x001F},
    {"555", kFormat555, 0x7FFF, 0x7C00},
    {"rgb32", kFormatRgb32, 0x00FFFFFF, 0x000000FF},
    {"bgr32", kFormatBgr32, 0x00FFFFFF, 0x00FF0000},
};

std::vector<uint32_t> Row(const Surface& s, int y)
{
    std::vector<uint32_t> row;
    for (int x = 0; x < s.Width(); ++x) row.push_back(s.PixelAt(x, y));
    return row;
}

}  // namespace

class SurfaceFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(SurfaceFormats, LockGivesPitchedRowsThatFillAndReadAgree)
{
    const FormatCase& c = GetParam();
    Surface s(5, 3, c.format);  // odd width: the pitch is wider than the row
    LockedPixels lock;
    ASSERT_EQ(s.Lock(lock), DD_OK);
    EXPECT_EQ(lock.format, c.format);
    EXPECT_EQ(lock.width, 5);
    EXPECT_EQ(lock.height, 3);
    EXPECT_GE(lock.pitch, int32_t(5 * c.format.BytesPerPixel()));
    // For 16-bit pixels a 5-pixel row is 10 bytes, so the pitch must round up to at least 12.
    EXPECT_EQ(lock.pitch % 4, 0);
    // Write the last pixel of row 1 through the lock, read it back unlocked.
    uint8_t* p = lock.bits + lock.pitch + 4 * c.format.BytesPerPixel();
    if (c.format.bitCount == 16)
        *reinterpret_cast<uint16_t*>(p) = uint16_t(c.key);
    else
        *reinterpret_cast<uint32_t*>(p) = c.key;
    // While locked, a second lock and a fill are both refused.
    EXPECT_EQ(s.Lock(lock), DDERR_SURFACEBUSY);
    EXPECT_EQ(s.Fill(nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(s.Unlock(), DD_OK);
    EXPECT_EQ(s.Unlock(), DDERR_NOTLOCKED);
    EXPECT_EQ(s.PixelAt(4, 1), c.key);
    EXPECT_EQ(s.PixelAt(0, 2), 0u);

    // Right and bottom are exclusive: {1,1,3,3} fills columns 1 and 2 of rows 1 and 2 and leaves
    // the key pixel at (4,1) alone.
    const SurfaceRect r{1, 1, 3, 3};
    ASSERT_EQ(s.Fill(&r, c.white), DD_OK);
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Row(s, 1), (std::vector<uint32_t>{0, c.white, c.white, 0, c.key}));
    EXPECT_EQ(Row(s, 2), (std::vector<uint32_t>{0, c.white, c.white, 0, 0}));
}

TEST_P(SurfaceFormats, ColourKeyCopySkipsPixelsWhoseColourBitsEqualTheKey)
{
    const FormatCase& c = GetParam();
    Surface src(4, 1, c.format);
    Surface dst(4, 1, c.format);
    // Pixel 1 equals the key only outside the colour mask (32-bit top byte, 16-bit bit 15
    // on 5-5-5): it is still transparent. Pixel 2 differs in a colour bit: drawn.
    const uint32_t outside = c.format.bitCount == 32 ? 0xFF000000u : (c.format.greenMask == 0x03E0 ? 0x8000u : 0u);
    src.SetPixelAt(0, 0, c.key);
    src.SetPixelAt(1, 0, c.key | outside);
    src.SetPixelAt(2, 0, c.key ^ 1u);
    src.SetPixelAt(3, 0, c.white);
    // 0x1234 fits all four formats, so untouched pixels read back as bg.
    ASSERT_EQ(dst.Fill(nullptr, 0x1234), DD_OK);
    src.SetColorKey(c.key);
    ASSERT_EQ(dst.Blt(nullptr, src, nullptr, true), DD_OK);
    const uint32_t bg = 0x1234;
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{bg, bg, c.key ^ 1u, c.white}));
    // Without the key flag every pixel is copied as it is.
    ASSERT_EQ(dst.Blt(nullptr, src, nullptr, false), DD_OK);
    EXPECT_EQ(Row(dst, 0), (std::vector<uint32_t>{c.key, c.key | outside, c.key ^ 1u, c.white}));
}

TEST_P(SurfaceFormats, StretchSamplesNearestWithTruncatingSteps)
{
    const FormatCase& c = GetParam();
    Surface src(5, 2, c.format);
    // Values 10 to 14 and 20 to 24 are valid in every format, so the source column and row of each
    // output pixel can be read off its value.
    for (int x = 0; x < 5; ++x) {
        src.SetPixelAt(x, 0, 10 + x);
        src.SetPixelAt(x, 1, 20 + x);
    }
    // Three source columns into seven: step (3 << 16) / 7 = 28086, so u >> 16 runs
    // 0 0 0 1 1 2 2; two rows into three: step 43690, rows 0 0 1.
    Surface wide(8, 3, c.format);
    const SurfaceRect from{1, 0, 4, 2};
    const SurfaceRect to{1, 0, 8, 3};
    ASSERT_EQ(wide.Blt(&to, src, &from, false), DD_OK);
    EXPECT_EQ(Row(wide, 0), (std::vector<uint32_t>{0, 11, 11, 11, 12, 12, 13, 13}));
    EXPECT_EQ(Row(wide, 1), (std::vector<uint32_t>{0, 11, 11, 11, 12, 12, 13, 13}));
    EXPECT_EQ(Row(wide, 2), (std::vector<uint32_t>{0, 21, 21, 21, 22, 22, 23, 23}));
    // Five into two: step 163840 = 2.5 pixels, samples columns 0 and 2.
    Surface narrow(2, 1, c.format);
    const SurfaceRect row1{0, 1, 5, 2};
    // A null destination means the whole 2x1 target.
    ASSERT_EQ(narrow.Blt(nullptr, src, &row1, false), DD_OK);
    EXPECT_EQ(Row(narrow, 0), (std::vector<uint32_t>{20, 22}));
}

INSTANTIATE_TEST_SUITE_P(AllFormats, SurfaceFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

TEST(Surface, RefusesBadRectanglesMixedFormatsAndOtherDepths)
{
    Surface a(4, 4, kFormat565);
    Surface b(4, 4, kFormat555);
    Surface c(4, 4, kFormat565);
    const SurfaceRect outside{2, 2, 5, 4};
    const SurfaceRect empty{1, 1, 1, 3};
    // A right edge of 5 passes the 4-wide surface, and a rectangle whose left equals its right is
    // empty; both are refused.
    EXPECT_EQ(a.Fill(&outside, 1), DDERR_INVALIDRECT);
    EXPECT_EQ(a.Fill(&empty, 1), DDERR_INVALIDRECT);
    EXPECT_EQ(a.Blt(nullptr, c, &outside, false), DDERR_INVALIDRECT);
    // Copies between 5-6-5 and 5-5-5 are refused rather than converted.
    EXPECT_EQ(a.Blt(nullptr, b, nullptr, false), DDERR_INVALIDPIXELFORMAT);
    LockedPixels lock;
    ASSERT_EQ(c.Lock(lock), DD_OK);
    EXPECT_EQ(a.Blt(nullptr, c, nullptr, false), DDERR_SURFACEBUSY);
    // An 8-bit format with no masks is refused by both lock and fill.
    Surface eight(4, 4, PixelFormat{8, 0, 0, 0});
    EXPECT_EQ(eight.Lock(lock), DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(eight.Fill(nullptr, 0), DDERR_INVALIDPIXELFORMAT);
}

TEST(Surface, CopyWithinOneSurfaceReadsTheOriginalPixels)
{
    Surface s(4, 1, kFormatRgb32);
    for (int x = 0; x < 4; ++x) s.SetPixelAt(x, 0, x + 1);
    const SurfaceRect from{0, 0, 3, 1};
    const SurfaceRect to{1, 0, 4, 1};
    ASSERT_EQ(s.Blt(&to, s, &from, false), DD_OK);
    // Copying the row one pixel right onto itself yields 1 1 2 3, not 1 1 1 1: each destination
    // pixel reads the source as it was before the copy.
    EXPECT_EQ(Row(s, 0), (std::vector<uint32_t>{1, 1, 2, 3}));
}
