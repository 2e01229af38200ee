/*
 * Checks MemoryImage's transformed drawing against pixel values worked out by hand: blits at float
 * positions, rotated copies and their bounds, stretch clipping with nearest and filtered sampling,
 * coverage-weighted span fills, and the software triangle clipper and rasterizer. Each test draws
 * into a TestCanvas filled with one colour and reads the result back with At or Pixels, so any
 * pixel that is not meant to be drawn must keep that fill. Several tests also check side effects:
 * mChangeCounter rises once per draw that lands and stays put when nothing is drawn, and the
 * source's mDrawn is set. The last test runs the same three draws from a plain and a palettized
 * copy of one image and requires identical output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/TestCanvas.h"

using namespace Lumo;

namespace {

// This clip is larger than every canvas used with it, so it never cuts a draw itself.
const Rect kClip(0, 0, 1280, 720);

}  // namespace

TEST(MemoryImageTransformTest, FloatBlitAtIntegerPositionLeavesEdgesAndFiltersFraction) {
    // fx = fy = 1: a00 = 255 * 65534 >> 16 = 254 = A, channels 255 * 254 >> 8 = 253.
    TestCanvas src(4, 3, 0xFFFFFFFF);
    TestCanvas whole(10, 10, 0xFF000000);
    // At an integer position only a 2 by 2 block of the 4 by 3 source lands, at x 3 to 4 and y 2
    // to 3; the rest of the 10 by 10 canvas stays black.
    whole.image.CopyImageAtFloat(&src.image, 2.0f, 2.0f, Rect(0, 0, 4, 3), Rect(0, 0, 10, 10),
                                 gColorWhite, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool drawn = x >= 3 && x <= 4 && y >= 2 && y <= 3;  // s = 1, e = W - 2
            EXPECT_EQ(whole.At(x, y), drawn ? 0xFFFDFDFDu : 0xFF000000u) << x << "," << y;
        }
    }
    // Half a pixel to the right: columns 1 to 3 of the bounds, weights 127 + 127.
    TestCanvas half(10, 10, 0xFF000000);
    half.image.CopyImageAtFloat(&src.image, 2.5f, 2.0f, Rect(0, 0, 4, 3), Rect(0, 0, 10, 10),
                                gColorWhite, 0);
    // At x + 0.5 the filtered span covers columns 3 to 5, each still 0xFD, while columns 2 and 6
    // keep their black.
    EXPECT_NE(half.Pixels(), whole.Pixels());
    EXPECT_EQ(half.At(2, 2), 0xFF000000u);
    for (int x = 3; x <= 5; ++x) EXPECT_EQ(half.At(x, 2), 0xFFFDFDFDu) << x;
    EXPECT_EQ(half.At(6, 2), 0xFF000000u);
}

TEST(MemoryImageTransformTest, RotatedPixelFormulas) {
    struct Case {
        const char* name;
        uint32_t source, dest;
        Color color;
        int mode;
        uint32_t expected;
    };
    // In the additive white case every channel saturates at 0xFF while alpha stays at the
    // destination's 0x80.
    const Case cases[] = {
        // A = 127 < 251 over alpha 0: k = 129, alpha 126, channels 256 * 126 / 127 = 253.
        {"translucent over transparent", 0x80FFFFFF, 0x00000000, gColorWhite, 0, 0x7EFDFDFD},
        // Colourized: a00 = 254 * 128 >> 8 = 127; red 255 * 127 * 256 >> 16 = 126.
        {"colourized", 0xFFFFFFFF, 0xFF000000, Color(255, 255, 255, 128), 0, 0xFF7E7E7E},
        {"additive white", 0xFFFFFFFF, 0x80102030, gColorWhite, 1, 0x80FFFFFF},
        // Additive red: ((255 * 254 >> 8) * 255) >> 8 = 252; green factor 0.
        {"additive colourized", 0xFFFFFFFF, 0x00000000, Color(255, 0, 0, 255), 1, 0x00FC0000},
    };
    // Each case draws a 3 by 3 source at (1, 1) with no rotation: the pixel right of the draw
    // position must hold the blended value, and the pixel at the position itself must keep the
    // destination colour.
    for (const Case& c : cases) {
        TestCanvas src(3, 3, c.source);
        TestCanvas d(5, 5, c.dest);
        d.image.CopyImageRotated(&src.image, 1, 1, Rect(0, 0, 3, 3), kClip, c.color, c.mode, 0.0,
                                 0, 0);
        EXPECT_EQ(d.At(2, 1), c.expected) << c.name;
        EXPECT_EQ(d.At(1, 1), c.dest) << c.name;
    }
}

TEST(MemoryImageTransformTest, RotatedWalkNeverReadsOutsideTheSourceRectangle) {
    // White inside the source rectangle, red around it: red in the result means a read
    // outside.
    const int W = 40, H = 30;
    std::vector<uint32_t> pixels(W * H, 0xFFFF0000);
    for (int y = 5; y < 25; ++y)
        for (int x = 7; x < 33; ++x) pixels[y * W + x] = 0xFFFFFFFF;
    MemoryImage src(nullptr);
    src.SetPixels(pixels.data(), W, H, true);
    const double quarter = std::numbers::pi / 2;
    // Angles on both sides of zero, exact quarter turns and one past a half turn, each at three
    // sub-pixel offsets.
    for (double angle : {0.0, 0.3, 1.0, quarter, 2.0, 3.0, -0.7, -quarter, 4.5}) {
        for (float offset : {0.0f, 0.25f, 0.5f}) {
            TestCanvas d(120, 120, 0xFF000000);
            // Rotation is about (13, 10), the centre of the 26 by 20 source rectangle.
            d.image.CopyImageRotated(&src, 40 + offset, 50 + offset * 2, Rect(7, 5, 26, 20),
                                     Rect(0, 0, 120, 120), gColorWhite, 0, angle, 13, 10);
            int drawn = 0;
            const uint32_t* out = d.image.GetPixels();
            for (int i = 0; i < 120 * 120; ++i) {
                const uint32_t p = out[i];
                const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF;
                // Any blend of white with black has equal red and green, so a red pixel read from
                // the border would push red above green.
                ASSERT_EQ(r, g) << "angle " << angle << " offset " << offset;
                drawn += p != 0xFF000000;
            }
            // More than 300 changed pixels, against 520 in the source rectangle, shows that
            // missing the red border did not come from drawing nothing.
            EXPECT_GT(drawn, 300) << angle;
        }
    }
    // Straight up: du = trunc(cos * 65536) = 0 for a quarter turn.
    EXPECT_EQ(int(std::cos(quarter) * 65536), 0);
}

TEST(MemoryImageTransformTest, RotatedBoundsAreClippedAndEmptyDrawsNothing) {
    FRect bounds;
    // At angle 0 the bounds are the source rectangle moved to (10, 20).
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(10, 20, Rect(0, 0, 4, 2), kClip, 0.0, bounds, 0, 0));
    EXPECT_EQ(bounds, FRect(10, 20, 4, 2));
    // A quarter turn: X = y + 10, Y = 10 - x.
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(10, 10, Rect(0, 0, 4, 2), kClip,
                                              std::numbers::pi / 2, bounds, 0, 0));
    EXPECT_NEAR(bounds.mX, 10, 1e-5);
    EXPECT_NEAR(bounds.mY, 6, 1e-5);
    EXPECT_NEAR(bounds.mWidth, 2, 1e-5);
    EXPECT_NEAR(bounds.mHeight, 4, 1e-5);
    // x -20 plus width 4 ends at -16, left of the clip, so there are no bounds.
    EXPECT_FALSE(MemoryImage::GetRotatedBounds(-20, 0, Rect(0, 0, 4, 2), kClip, 0.0, bounds, 0, 0));
    // The width is the float difference 3.1f - 0.1f, which rounds to exactly 3 (in double
    // it would be 2.99999990...).
    ASSERT_TRUE(MemoryImage::GetRotatedBounds(0.1f, 0, Rect(0, 0, 3, 1), kClip, 0.0, bounds, 0, 0));
    EXPECT_EQ(bounds.mWidth, 3.0);

    TestCanvas src(4, 4, 0xFFFFFFFF);
    TestCanvas d(4, 4, 0xFF000000);
    const uint32_t before = d.image.mChangeCounter;
    // Nothing reaches the clip, so the destination counter does not move, yet the source is still
    // marked as drawn.
    d.image.CopyImageRotated(&src.image, -20, 0, Rect(0, 0, 4, 4), kClip, gColorWhite, 0, 0.0, 0, 0);
    EXPECT_EQ(d.image.mChangeCounter, before);
    EXPECT_TRUE(src.image.mDrawn);
}

TEST(MemoryImageTransformTest, StretchClipMapsTheSourcePart) {
    FRect part;
    Rect dest;
    // The arguments are source part, clip and stretched destination: 100 by 50 stretched to 200 by
    // 100 is a factor of 2, so the 10 columns the clip cuts on the right remove 5 source columns,
    // leaving width 95.
    ASSERT_TRUE(MemoryImage::MapStretchClip(Rect(0, 0, 100, 50), Rect(0, 0, 190, 100),
                                            Rect(0, 0, 200, 100), part, dest));
    EXPECT_EQ(dest, Rect(0, 0, 190, 100));
    EXPECT_EQ(part, FRect(0, 0, 95, 50));
    // When mirrored, columns cut on the destination's right come off the source's left, so x moves
    // to 5.
    ASSERT_TRUE(MemoryImage::MapStretchClipMirror(Rect(0, 0, 100, 50), Rect(0, 0, 190, 100),
                                                  Rect(0, 0, 200, 100), part, dest));
    EXPECT_EQ(part, FRect(5, 0, 95, 50));  // 10 pixels cut on the right: x + 10 * 0.5
    // The clip starts at x 20, cutting 20 destination columns, which are 10 source columns: x is 4
    // + 10 = 14 and the width 100 - 10 = 90.
    ASSERT_TRUE(MemoryImage::MapStretchClip(Rect(4, 2, 100, 50), Rect(20, 0, 1000, 1000),
                                            Rect(0, 0, 200, 100), part, dest));
    EXPECT_EQ(part, FRect(14, 2, 90, 50));
    // A destination spanning x 20 to 30 misses the 10 by 10 clip.
    EXPECT_FALSE(MemoryImage::MapStretchClip(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10),
                                             Rect(20, 0, 10, 10), part, dest));
    // A zero-width destination has no area to map.
    EXPECT_FALSE(MemoryImage::MapStretchClip(Rect(0, 0, 10, 10), kClip, Rect(0, 0, 0, 10),
                                             part, dest));
}

TEST(MemoryImageTransformTest, FastStretchSamplesNearestAndOnlyInWhite) {
    MemoryImage src(nullptr);
    const uint32_t row[] = {0xFFFF0000, 0x8000FF00};
    src.SetPixels(row, 2, 1, true);
    TestCanvas d(4, 2, 0xFF000000);
    // With the fast flag set, a colour with alpha 254 draws nothing.
    d.image.CopyImageStretched(&src, Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), kClip,
                               Color(255, 255, 255, 254), 0, true);
    EXPECT_EQ(d.At(0, 0), 0xFF000000u);  // not white: nothing
    d.image.CopyImageStretched(&src, Rect(0, 0, 4, 2), Rect(0, 0, 2, 1), kClip, gColorWhite, 0,
                               true);
    // Stretching 2 by 1 to 4 by 2 doubles each source pixel in both directions; the channels are
    // value times alpha shifted right by 8: 255 * 255 >> 8 = 0xFE for opaque red, and 255 * 128 >>
    // 8 = 0x7F for half-alpha green.
    EXPECT_EQ(d.Pixels(), (std::vector<uint32_t>{0xFFFE0000, 0xFFFE0000, 0xFF007F00, 0xFF007F00,
                                                 0xFFFE0000, 0xFFFE0000, 0xFF007F00,
                                                 0xFF007F00}));
}

TEST(MemoryImageTransformTest, FilteredStretchTwoPasses) {
    MemoryImage src(nullptr);
    const uint32_t row[] = {0xFFFFFFFF, 0xFF000000};
    src.SetPixels(row, 2, 1, true);
    // Magnify 2 -> 4, step 1/3: left weights 257, 171, 85, then the black pixel; vertical
    // weight 256; channels (V * 255) >> 8 over an opaque destination.
    TestCanvas d(4, 1, 0xFF000000);
    d.image.CopyImageStretched(&src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), kClip, gColorWhite, 0,
                               false);
    // V = 255 * weight >> 8: weight 257 gives 255, and 255 * 255 >> 8 = 0xFE; 171 gives 170, then
    // 0xA9; 85 gives 84, then 0x53; the last pixel is the black source pixel.
    EXPECT_EQ(d.Pixels(), (std::vector<uint32_t>{0xFFFEFEFE, 0xFFA9A9A9, 0xFF535353, 0xFF000000}));

    // Minify 4 -> 2: weights 128 + 128 per cell.
    MemoryImage wide(nullptr);
    const uint32_t four[] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFF000000};
    wide.SetPixels(four, 4, 1, true);
    TestCanvas m(2, 1, 0xFF000000);
    m.image.CopyImageStretched(&wide, Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), kClip, gColorWhite, 0,
                               false);
    EXPECT_EQ(m.Pixels(), (std::vector<uint32_t>{0xFFFEFEFE, 0xFF000000}));

    // A one-pixel destination part (clip 1 by 1 of a 4 by 4 stretch of 2 by 2) magnifies with
    // step = source width, not (width - 1) / 0.
    MemoryImage corner(nullptr);
    const uint32_t quad[] = {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000};
    corner.SetPixels(quad, 2, 2, true);
    TestCanvas one(4, 4, 0xFF000000);
    // Only (0, 0) lies inside the clip, so (1, 0) stays black while (0, 0) samples the white
    // corner.
    one.image.CopyImageStretched(&corner, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 1, 1),
                                 gColorWhite, 0, false);
    EXPECT_EQ(one.At(0, 0), 0xFFFEFEFEu);
    EXPECT_EQ(one.At(1, 0), 0xFF000000u);

    // Transparent source: nothing drawn. A source rectangle beyond the image: nothing read.
    MemoryImage clear(nullptr);
    const uint32_t none[] = {0x00FFFFFF, 0x00FFFFFF};
    clear.SetPixels(none, 2, 1, true);
    TestCanvas t(4, 1, 0xFF102030);
    // Alpha 0 everywhere leaves the destination unchanged.
    t.image.CopyImageStretched(&clear, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), kClip, gColorWhite,
                               0, false);
    // Rect(1, 0, 2, 1) runs past the 2-pixel-wide source, so this draw is skipped as well.
    t.image.CopyImageStretched(&src, Rect(0, 0, 4, 1), Rect(1, 0, 2, 1), kClip, gColorWhite, 0,
                               false);
    EXPECT_EQ(t.Pixels(), std::vector<uint32_t>(4, 0xFF102030));
}

TEST(MemoryImageTransformTest, CoverageSpansWeightTheColourAndStayAligned) {
    TestCanvas d(8, 3, 0xFF000000);
    // Coverage map origin (2, 1), pitch 4; a = ((coverage + 1) * 255) >> 8.
    const uint8_t coverage[] = {0, 255, 127, 0, 9, 9, 9, 9};
    const CoverageSpan span{1, 2, 4};
    // The span covers x 2 to 5 on row 1; with the map origin at x 2 it reads 0, 255, 127, 0 from
    // the first map row and never the 9s of the second.
    d.image.FillSpansWithCoverage(&span, 1, gColorWhite, 0, coverage, 2, 1, 4, 0);
    EXPECT_EQ(d.At(2, 1), 0xFF000000u);
    // 255 gives a = 256 * 255 >> 8 = 255, and white lands as 0xFE; 127 gives a = 128 * 255 >> 8 =
    // 127, which lands as 0x7E; 0 gives a = 0 and leaves black.
    EXPECT_EQ(d.At(3, 1), 0xFFFEFEFEu);
    EXPECT_EQ(d.At(4, 1), 0xFF7E7E7Eu);
    EXPECT_EQ(d.At(5, 1), 0xFF000000u);
}

TEST(SoftwareTrianglesTest, ClipEdgesLieHalfAPixelOutsideTheOuterPixelCentres) {
    const Rect clip(0, 0, 10, 10);
    const TriVertex a{0, 0, 0, 0, 0xFF000000}, b{10, 0, 1, 0, 0xFF0000FF}, c{0, 10, 0, 1, 0};
    // Cutting corner (10, 0) at x = 9.5 and corner (0, 10) at y = 9.5 turns each corner into two
    // vertices, giving five.
    const std::vector<TriVertex> poly = ClipTriangle(a, b, c, clip);
    ASSERT_EQ(poly.size(), 5u);
    const float expected[5][2] = {{0, 0}, {9.5f, 0}, {9.5f, 0.5f}, {0.5f, 9.5f}, {0, 9.5f}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_FLOAT_EQ(poly[k].x, expected[k][0]) << k;
        EXPECT_FLOAT_EQ(poly[k].y, expected[k][1]) << k;
    }
    // From (10, 0) toward (0, 0) at t = 0.05: blue 255 - 12.75 truncated to 242.
    EXPECT_EQ(poly[1].color, 0xFF0000F2u);
    // u falls linearly from 1 at (10, 0) to 0 at (0, 0), so at t = 0.05 it is 1 - 0.05 = 0.95.
    EXPECT_FLOAT_EQ(poly[1].u, 0.95f);

    const TriVertex on{9.5f, 9.5f, 0, 0, 0}, in1{-0.5f, 9, 0, 0, 0}, in2{9, -0.5f, 0, 0, 0};
    // (9.5, 9.5) lies on the right and bottom edges, and (-0.5, 9) and (9, -0.5) on the left and
    // top, so nothing is cut and three vertices remain.
    EXPECT_EQ(ClipTriangle(on, in1, in2, clip).size(), 3u);  // a vertex on an edge is kept
    const TriVertex e1{9.6f, 0, 0, 0, 0}, e2{10, 9, 0, 0, 0}, e3{20, 5, 0, 0, 0};
    // The nearest vertex, at x 9.6, already lies past 9.5.
    EXPECT_TRUE(ClipTriangle(e1, e2, e3, clip).empty());  // beyond the last pixel's half
    const TriVertex o1{-5, -5, 0, 0, 0}, o2{-1, -5, 0, 0, 0}, o3{-3, -1, 0, 0, 0};
    // Every x and y is at most -1, beyond -0.5 on both axes.
    EXPECT_TRUE(ClipTriangle(o1, o2, o3, clip).empty());
}

TEST(SoftwareTrianglesTest, MatrixBlitAndTrianglesMarkTheImagesAndAShortStripDrawsNothing) {
    TestCanvas src(8, 8, 0x80FFFFFF);
    TestCanvas d(16, 16, 0xFF102030);
    const TriVertex tri[3] = {{0, 0, 0, 0, 0}, {15, 0, 1, 0, 0xFF00FF00}, {0, 15, 0, 1, 0}};
    // A vertex count of 2 is less than one triangle, so the destination keeps its fill; the pitch
    // is 16 pixels * 4 bytes = 64.
    DrawSoftwareTriangles(tri, 2, &src.image, gColorWhite, 0, kClip, d.image.GetPixels(), 64,
                          kFormat8888, false, false);
    EXPECT_EQ(d.Pixels(), std::vector<uint32_t>(256, 0xFF102030));
    Matrix3 m;
    m.Rotate(0.5f);
    const uint32_t before = d.image.mChangeCounter;
    d.image.CopyImageTransformed(&src.image, 8, 8, m, kClip, gColorWhite, 0, Rect(0, 0, 8, 8),
                                 true);
    d.image.DrawTexturedTriangles(&src.image, tri, 1, kClip, gColorWhite, 0, 1, 1, false);
    EXPECT_NE(d.Pixels(), std::vector<uint32_t>(256, 0xFF102030));
    // Two calls that land give two counter steps, one for the transformed blit and one for the
    // triangle call.
    EXPECT_EQ(d.image.mChangeCounter, before + 2);
    EXPECT_TRUE(src.image.mDrawn);
    EXPECT_EQ(d.image.SoftwareFormatCode(), kFormat8888);
    // With transparency and translucency both forced off, the destination reports the alpha-free
    // format.
    d.image.SetTransAlpha(false, false);
    EXPECT_EQ(d.image.SoftwareFormatCode(), kFormat888);
}

TEST(MemoryImageTransformTest, PalettizedAndPlainSourcesDrawAlike) {
    // 64 colours with every alpha class, so that the image palettizes.
    std::vector<uint32_t> pixels(40 * 30);
    uint32_t seed = 7;
    for (uint32_t& p : pixels) {
        seed = seed * 1103515245 + 12345;
        const uint32_t pick = (seed >> 16) % 64;
        // Each pick from 0 to 63 gives one colour, so there are at most 64 colours; picks below 16
        // are transparent, 16 to 31 opaque, and the rest get alpha pick * 4, from 128 to 252.
        const uint32_t alpha = pick < 16 ? 0 : pick < 32 ? 255 : pick * 4;
        p = (alpha << 24) | (pick * 0x030507);
    }
    MemoryImage plain(nullptr), palettized(nullptr);
    plain.SetPixels(pixels.data(), 40, 30, true);
    palettized.SetPixels(pixels.data(), 40, 30, true);
    // 64 or fewer colours fit the palette, so this conversion succeeds.
    ASSERT_TRUE(palettized.ConvertToPalette());

    const Color colors[] = {gColorWhite, Color(255, 255, 255, 128), Color(200, 100, 50, 180)};
    for (const Color& color : colors) {
        for (int mode : {0, 1}) {
            for (bool opaqueDest : {true, false}) {
                TestCanvas a(60, 50, opaqueDest ? 0xFF406080 : 0x80406080);
                TestCanvas b(60, 50, opaqueDest ? 0xFF406080 : 0x80406080);
                // Canvases a and b receive the same three draws, one from each source, so any
                // difference comes from the palettized path.
                for (TestCanvas* c : {&a, &b}) {
                    MemoryImage* src = c == &a ? &plain : &palettized;
                    c->image.CopyImage(src, 3, 4, Rect(2, 1, 35, 27), color, mode);
                    c->image.CopyImageRotated(src, 10.5f, 12.25f, Rect(0, 0, 40, 30),
                                              Rect(0, 0, 60, 50), color, mode, 0.7, 20, 15);
                    c->image.CopyImageStretched(src, Rect(5, 5, 50, 17), Rect(0, 0, 40, 30),
                                                Rect(0, 0, 60, 50), color, mode, false);
                }
                ASSERT_EQ(a.Pixels(), b.Pixels()) << mode << " " << opaqueDest;
            }
        }
    }
    // Drawing from the palettized image leaves its palette in place.
    EXPECT_TRUE(palettized.mPalette);
}
