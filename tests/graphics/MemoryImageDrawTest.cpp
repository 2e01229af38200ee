#include <gtest/gtest.h>

#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/TestCanvas.h"

using namespace Lumo;

namespace {

void SetRow(MemoryImage& image, std::vector<uint32_t> pixels) {
    image.SetPixels(pixels.data(), int(pixels.size()), 1, true);
}

}  // namespace

TEST(MemoryImageDrawTest, FillsAreOpaqueCopiesOrSumThenShiftBlends) {
    TestCanvas c(4, 4, 0xFF000000);
    c.image.FillRect(Rect(1, 1, 2, 2), gColorWhite, 0);
    EXPECT_EQ(c.At(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(3, 3), 0xFF000000u);
    // Additive fills are normal fills on a software image.
    TestCanvas n(2, 1, 0xFF204060), a(2, 1, 0xFF204060);
    n.image.FillRect(Rect(0, 0, 2, 1), Color(200, 100, 50, 100), 0);
    a.image.FillRect(Rect(0, 0, 2, 1), Color(200, 100, 50, 100), 1);
    EXPECT_EQ(n.At(0, 0), a.At(0, 0));
    // Alpha 100 over opaque: na 255, w 100; red (32 * 156 + 200 * 100) >> 8 = 97, green
    // (64 * 156 + 100 * 100) >> 8 = 78, blue (96 * 156 + 50 * 100) >> 8 = 78.
    EXPECT_EQ(n.At(0, 0), 0xFF614E4Eu);
    // Over a transparent pixel the source alpha and w = 255 result.
    TestCanvas t(1, 1, 0x00000000);
    t.image.FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255, 128), 0);
    EXPECT_EQ(t.At(0, 0), 0x80FEFEFEu);
    t.image.ClearRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(t.At(0, 0), 0u);
}

TEST(MemoryImageDrawTest, LinesRoundChannelsAndWalkBresenham) {
    TestCanvas c(30, 30, 0xFF000000);
    c.image.DrawLine(0, 0, 3, 3, gColorWhite, 0);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(c.At(i, i), 0xFFFEFEFEu);
    EXPECT_EQ(c.At(1, 0), 0xFF000000u);

    c.image.DrawLine(5, 7, 20, 7, gColorWhite, 0);  // a filled row: exact white
    for (int x = 5; x <= 20; ++x) EXPECT_EQ(c.At(x, 7), 0xFFFFFFFFu);
    EXPECT_EQ(c.At(4, 7), 0xFF000000u);
    EXPECT_EQ(c.At(21, 7), 0xFF000000u);

    // Both points inside one pixel: only that pixel.
    TestCanvas p(6, 6, 0xFF000000);
    p.image.DrawLine(3.2, 3.3, 3.7, 3.9, gColorWhite, 0);
    int changed = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) changed += p.At(x, y) != 0xFF000000u;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(p.At(3, 3), 0xFFFEFEFEu);

    // Translucent red over blue: P = 0xFF7F0000, blue 255 * 128 + 0x7F >> 8 = 127.
    TestCanvas t(4, 4, 0xFF0000FF);
    t.image.DrawLine(0, 0, 3, 3, Color(255, 0, 0, 128), 0);
    EXPECT_EQ(t.At(0, 0), 0xFF7F007Fu);

    TestCanvas add(4, 4, 0x80808080);
    add.image.DrawLine(0, 0, 3, 3, Color(100, 50, 200, 255), 1);
    EXPECT_EQ(add.At(2, 2), 0xFFE4B2FFu);

    // A shallow line steps once in y: inc1 2, inc2 -6, err starts at -2 and steps
    // -2 -> 0 -> 2 (> 0: down) -> -4 -> -2.
    TestCanvas s(10, 10, 0);
    s.image.DrawLine(0, 0, 4, 1, gColorWhite, 0);
    std::vector<uint32_t> row0, row1;
    for (int x = 0; x < 5; ++x) {
        row0.push_back(s.At(x, 0));
        row1.push_back(s.At(x, 1));
    }
    const uint32_t W = 0xFFFEFEFE;
    EXPECT_EQ(row0, (std::vector<uint32_t>{W, W, W, 0, 0}));
    EXPECT_EQ(row1, (std::vector<uint32_t>{0, 0, 0, W, W}));
}

TEST(MemoryImageDrawTest, OnlyTheNormalLineFoldsTheStartFraction) {
    // (0, 0.75) to (4, 1.75): inc1 2, inc2 -6. Normal err = trunc(2 * 0.75 + (2 - 4)) = 0
    // steps down at x = 2; additive err = -2 steps down at x = 3.
    TestCanvas normal(6, 3, 0xFF000000), additive(6, 3, 0xFF000000);
    normal.image.DrawLine(0, 0.75, 4, 1.75, gColorWhite, 0);
    additive.image.DrawLine(0, 0.75, 4, 1.75, gColorWhite, 1);
    auto rows = [](TestCanvas& c, uint32_t on) {
        std::vector<int> out;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 6; ++x) out.push_back(c.At(x, y) == on);
        return out;
    };
    EXPECT_EQ(rows(normal, 0xFFFEFEFE), (std::vector<int>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(rows(additive, 0xFFFFFFFF),
              (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
}

TEST(MemoryImageDrawTest, SmoothLineBlendsEndsAndSkipsAdditive) {
    TestCanvas c(6, 6, 0xFF000000);
    // acc = trunc(0.2 * 0.3 * 65536) = 3932, main weight 255 - 15 = 240, applied twice:
    // 255 * 240 >> 8 = 239, then (239 * 16 + 255 * 240) >> 8 = 254.
    c.image.DrawLineSmooth(3.2, 3.3, 3.7, 3.9, gColorWhite, 0);
    EXPECT_EQ(c.At(3, 3), 0xFFFEFEFEu);
    EXPECT_EQ(c.At(4, 3), 0xFF000000u);
    EXPECT_EQ(c.At(3, 4), 0xFF000000u);

    const uint32_t before = c.image.mChangeCounter;
    c.image.DrawLineSmooth(0, 0, 5, 3, gColorWhite, 1);
    EXPECT_EQ(c.image.mChangeCounter, before + 1);
    EXPECT_EQ(c.At(0, 0), 0xFF000000u);

    // Integer end points along a 45 degree diagonal: full weight on the diagonal, none beside.
    TestCanvas d(6, 6, 0xFF000000);
    d.image.DrawLineSmooth(0, 0, 4, 4, gColorWhite, 0);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(d.At(i, i), 0xFFFEFEFEu) << i;
    EXPECT_EQ(d.At(1, 0), 0xFF000000u);
    // A leftward line at column 0 never writes outside the image.
    TestCanvas e(3, 6, 0xFF000000);
    e.image.DrawLineSmooth(2.5, 0, 0, 5.5, gColorWhite, 0);
    EXPECT_EQ(e.image.mPixels[18], MemoryImage::kGuardWord);
}

TEST(MemoryImageDrawTest, NormalBlitPaths) {
    // Run path: opaque destination, white colour.
    TestCanvas dest(310, 1, 0xFF0000FF);
    MemoryImage src(nullptr);
    std::vector<uint32_t> row(300, 0xFF123456);
    row.push_back(0x80FF0000);
    row.push_back(0x00FFFFFF);
    row.push_back(0x80FF0000);
    SetRow(src, row);
    dest.image.CopyImage(&src, 1, 0, Rect(0, 0, 303, 1), gColorWhite, 0);
    EXPECT_TRUE(src.mDrawn);
    EXPECT_EQ(dest.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(dest.At(1, 0), 0xFF123456u);
    EXPECT_EQ(dest.At(300, 0), 0xFF123456u);
    EXPECT_EQ(dest.At(301, 0), 0xFF7F007Fu);  // w 128: 0xFF * 128 >> 8 = 127 each
    EXPECT_EQ(dest.At(302, 0), 0xFF0000FFu);  // transparent: skipped
    EXPECT_EQ(dest.At(303, 0), 0xFF7F007Fu);

    struct Case {
        const char* name;
        uint32_t source, dest;
        Color color;
        uint32_t expected;
    };
    const Case cases[] = {
        // White path, destination alpha 0: na = sa, w = 255, 255 becomes 254.
        {"onto transparent", 0x80FFFFFF, 0x00000000, gColorWhite, 0x80FEFEFE},
        // Grey path (white at alpha 128): sa 128, w 128.
        {"grey", 0xFFFFFFFF, 0xFF000000, Color(255, 255, 255, 128), 0xFF7F7F7F},
        // Colour path: red factor only; ((0xFF0000 * 255 >> 8) * 255 >> 8) = 0xFD0000.
        {"colour", 0xFFFFFFFF, 0xFF000000, Color(255, 0, 0, 255), 0xFFFD0000},
        // Opaque source, white colour, destination with alpha: blended at w = 255.
        {"opaque over translucent", 0xFFFFFFFF, 0x80000000, gColorWhite, 0xFFFEFEFE},
        {"transparent source", 0x00FFFFFF, 0x80000000, gColorWhite, 0x80000000},
    };
    for (const Case& c : cases) {
        TestCanvas d(1, 1, c.dest);
        MemoryImage s(nullptr);
        SetRow(s, {c.source});
        d.image.CopyImage(&s, 0, 0, Rect(0, 0, 1, 1), c.color, 0);
        EXPECT_EQ(d.At(0, 0), c.expected) << c.name;
    }
}

TEST(MemoryImageDrawTest, PalettizedSourceBlitsLikeItsPixels) {
    MemoryImage src(nullptr);
    SetRow(src, {0xFF102030, 0x80FF0000, 0x00000000, 0xFF102030});
    ASSERT_TRUE(src.ConvertToPalette());
    TestCanvas dest(4, 1, 0xFF0000FF);
    dest.image.CopyImage(&src, 0, 0, Rect(0, 0, 4, 1), gColorWhite, 0);
    EXPECT_EQ(dest.At(0, 0), 0xFF102030u);
    EXPECT_EQ(dest.At(1, 0), 0xFF7F007Fu);
    EXPECT_EQ(dest.At(2, 0), 0xFF0000FFu);
    EXPECT_TRUE(src.mPalette);  // the blit read through the palette
}

TEST(MemoryImageDrawTest, AdditiveBlitSaturatesAndKeepsDestinationAlpha) {
    struct Case {
        const char* name;
        std::vector<uint32_t> source;
        uint32_t dest;
        Color color;
        uint32_t expected;  // of the first pixel
    };
    const Case cases[] = {
        {"opaque white", {0xFF102030}, 0x80102030, gColorWhite, 0x80204060},
        {"saturates", {0xFF102030}, 0x80F0F0F0, gColorWhite, 0x80FFFFFF},
        // Translucent source: red (0xFF0000 * 128 >> 8) >> 16 = 0x7F, green 0x40, blue 0x20.
        {"translucent", {0x80FF8040, 0xFF000000}, 0xFF000000, gColorWhite, 0xFF7F4020},
        // Factors 255, 128, 0: red 0xFE0100 >> 16 = 0xFE, green 0x7F80 >> 8 = 0x7F.
        {"colourized", {0xFFFFFFFF}, 0xFF000000, Color(255, 128, 0, 255), 0xFFFE7F00},
        // No translucent pixels: even a transparent pixel adds its colour bits.
        {"transparent adds", {0x00FFFFFF, 0xFF000000}, 0xFF000000, gColorWhite, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        TestCanvas d(int(c.source.size()), 1, c.dest);
        MemoryImage s(nullptr);
        SetRow(s, c.source);
        d.image.CopyImage(&s, 0, 0, Rect(0, 0, int(c.source.size()), 1), c.color, 1);
        EXPECT_EQ(d.At(0, 0), c.expected) << c.name;
    }
}

TEST(MemoryImageDrawTest, BlitOfAnImageThatIsNotSoftwareDrawsNothing) {
    TestCanvas d(2, 2, 0xFF000000);
    Image plain;
    plain.mWidth = plain.mHeight = 2;
    const uint32_t before = d.image.mChangeCounter;
    d.image.CopyImage(&plain, 0, 0, Rect(0, 0, 2, 2), gColorWhite, 0);
    EXPECT_TRUE(plain.mDrawn);
    EXPECT_EQ(d.image.mChangeCounter, before);
}
