// The software triangle route's span drawers, case by case against arithmetic worked by hand:
// coverage by pixel centres, placement of a turned image, filtering, colour and vertex-colour
// modulation, and the 32- and 16-bit destinations.
#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <vector>

#include "graphics/MemoryImage.h"
#include "graphics/SoftwareTriangles.h"
#include "graphics/TestCanvas.h"

using namespace Lumo;

namespace {

// Pixels of every alpha class (0, translucent, 255), from a fixed seed.
std::vector<uint32_t> MixedPixels(int count, uint32_t seed) {
    std::vector<uint32_t> pixels(static_cast<size_t>(count));
    for (uint32_t& p : pixels) {
        seed = seed * 1103515245 + 12345;
        const uint32_t pick = (seed >> 8) & 0xFFFFFF, cls = (seed >> 4) % 4;
        const uint32_t alpha = cls == 0 ? 0 : cls == 1 ? 1 + (seed >> 24) % 254 : 255;
        p = alpha << 24 | pick;
    }
    return pixels;
}

MemoryImage ImageOf(const std::vector<uint32_t>& pixels, int width, int height) {
    MemoryImage image(nullptr);
    image.SetPixels(pixels.data(), width, height, true);
    return image;
}

// True when (px, py) lies strictly inside the triangle (a, b, c).
bool CentreInside(const TriVertex& a, const TriVertex& b, const TriVertex& c, int px, int py) {
    auto side = [&](const TriVertex& p, const TriVertex& q) {
        return (double(q.x) - p.x) * (py - double(p.y)) - (double(q.y) - p.y) * (px - double(p.x));
    };
    const double s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
    return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
}

}  // namespace

TEST(SpanDrawers, AnAxisAlignedOneToOneMatrixBlitIsThePlainBlit) {
    // Opaque, mixed and fully transparent sources; nearest and filtered sampling both land on
    // texel centres, so either gives the plain blit's pixels bit for bit.
    const std::vector<uint32_t> mixed = MixedPixels(7 * 5, 11);
    const std::vector<uint32_t> opaque(7 * 5, 0xFF3060A0);
    const std::vector<uint32_t> dest = [] {
        std::vector<uint32_t> d = MixedPixels(20 * 16, 5);
        for (uint32_t& p : d) p |= 0xFF000000;
        return d;
    }();
    for (const std::vector<uint32_t>* pixels : {&mixed, &opaque}) {
        MemoryImage src = ImageOf(*pixels, 7, 5);
        for (bool linear : {false, true}) {
            MemoryImage plain = ImageOf(dest, 20, 16), turned = ImageOf(dest, 20, 16);
            plain.CopyImage(&src, 3, 4, Rect(0, 0, 7, 5), gColorWhite, 0);
            // The matrix blit places the source rectangle's centre at (x, y).
            turned.CopyImageTransformed(&src, 3 + 3.5f, 4 + 2.5f, Matrix3(), Rect(0, 0, 20, 16),
                                        gColorWhite, 0, Rect(0, 0, 7, 5), linear);
            EXPECT_EQ(std::memcmp(plain.GetPixels(), turned.GetPixels(), 20 * 16 * 4), 0)
                << "linear " << linear << " opaque " << (pixels == &opaque);
        }
    }
}

TEST(SpanDrawers, AQuarterTurnOfAThreeByTwoImageLandsWhereWorkedOut) {
    // Rotate(pi/2) maps a texel centre at (i - 1, j - 0.5) from the image centre to
    // (j - 0.5, 1 - i); with the centre at (5, 5.5) and pixel centres on whole numbers,
    // texel (i, j) lands on pixel (4 + j, 6 - i).
    const std::vector<uint32_t> texels = {0xFF000001, 0xFF000002, 0xFF000003,
                                          0xFF000004, 0xFF000005, 0xFF000006};
    MemoryImage src = ImageOf(texels, 3, 2);
    for (bool linear : {false, true}) {
        TestCanvas d(10, 10, 0xFF808080);
        Matrix3 m;
        m.Rotate(std::numbers::pi_v<float> / 2);
        d.image.CopyImageTransformed(&src, 5.0f, 5.5f, m, Rect(0, 0, 10, 10), gColorWhite, 0,
                                     Rect(0, 0, 3, 2), linear);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const int j = x - 4, i = 6 - y;
                const bool in = j >= 0 && j < 2 && i >= 0 && i < 3;
                EXPECT_EQ(d.At(x, y), in ? texels[size_t(j * 3 + i)] : 0xFF808080u)
                    << x << "," << y << " linear " << linear;
            }
    }
}

TEST(SpanDrawers, AWhiteTriangleCoversExactlyThePixelsWhoseCentresLieInside) {
    // No centre lies on an edge of these triangles; both windings.
    const TriVertex tris[][3] = {
        {{1.5f, 0.25f, 0, 0, 0}, {9.75f, 4.5f, 0, 0, 0}, {2.2f, 8.8f, 0, 0, 0}},
        {{10.3f, 1.1f, 0, 0, 0}, {0.6f, 3.7f, 0, 0, 0}, {6.45f, 11.9f, 0, 0, 0}},
        {{-3.0f, 5.5f, 0, 0, 0}, {13.7f, 6.1f, 0, 0, 0}, {4.2f, 6.9f, 0, 0, 0}},  // thin, clipped
    };
    // Untextured, and textured with a white texture sampled from well before its edge into
    // it (rows whose samples all need clamping), nearest and filtered.
    MemoryImage white = ImageOf(std::vector<uint32_t>(4, 0xFFFFFFFF), 2, 2);
    for (int route = 0; route < 3; ++route)
        for (const auto& corners : tris) {
            TriVertex t[3] = {corners[0], corners[1], corners[2]};
            for (TriVertex& v : t) v.u = v.v = v.x / 4 - 3;
            std::vector<uint32_t> pixels(12 * 12, 0xFF000000);
            DrawSoftwareTriangles(t, 3, route ? &white : nullptr, gColorWhite, 0,
                                  Rect(0, 0, 12, 12), pixels.data(), 12 * 4, kFormat8888,
                                  route == 2, false);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    EXPECT_EQ(pixels[size_t(y) * 12 + x],
                              CentreInside(t[0], t[1], t[2], x, y) ? 0xFFFFFFFFu : 0xFF000000u)
                        << x << "," << y << " triangle at " << t[0].x << " route " << route;
        }
}

TEST(SpanDrawers, TextureCoordinatesFarOffThePictureSampleItsEdges) {
    // Left column red, right column blue; u runs from far left of the picture to far right
    // of it across a quad, so the left half samples the left edge and the right half the right.
    MemoryImage edges = ImageOf({0xFFFF0000, 0xFF0000FF}, 2, 1);
    const float far = 3.0e9f;
    const TriVertex strip[4] = {{0, 0, -far, 0.5f, 0}, {8, 0, far, 0.5f, 0}, {0, 4, -far, 0.5f, 0},
                                {8, 4, far, 0.5f, 0}};
    for (bool linear : {false, true}) {
        std::vector<uint32_t> pixels(8 * 4, 0xFF000000);
        DrawSoftwareTriangles(strip, 4, &edges, gColorWhite, 0, Rect(0, 0, 8, 4), pixels.data(), 8 * 4,
                              kFormat8888, linear, false);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                if (x != 3 && x != 4)  // the middle columns sample near the turn-over
                    EXPECT_EQ(pixels[size_t(y) * 8 + x], x < 4 ? 0xFFFF0000u : 0xFF0000FFu) << x << "," << y;
    }
}

TEST(SpanDrawers, EdgesThroughPixelCentresAreDrawnOnceAndClipEdgesKeepTheOuterPixels) {
    // A square strip whose shared diagonal runs through the centres (k, k), drawn in a
    // translucent colour: every pixel of the square is blended once. The clip rectangle's
    // outer rows and columns are drawn, nothing beyond it.
    const Color half(255, 255, 255, 128);
    const uint32_t once = 0xFF7F7F7F;  // 255 * 128 >> 8 over black
    for (bool flip : {false, true}) {
        std::vector<uint32_t> pixels(10 * 10, 0xFF000000);
        const float a = flip ? 8.5f : -0.5f, b = flip ? -0.5f : 8.5f;
        const TriVertex strip[4] = {{a, -0.5f, 0, 0, 0}, {b, -0.5f, 0, 0, 0},
                                    {a, 8.5f, 0, 0, 0}, {b, 8.5f, 0, 0, 0}};
        DrawSoftwareTriangles(strip, 4, nullptr, half, 0, Rect(1, 1, 7, 7), pixels.data(), 40,
                              kFormat8888, false, false);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool in = x >= 1 && x <= 7 && y >= 1 && y <= 7;
                EXPECT_EQ(pixels[size_t(y) * 10 + x], in ? once : 0xFF000000u)
                    << x << "," << y << " flip " << flip;
            }
    }
}

TEST(SpanDrawers, FilteredSamplesMixTheTexelsAroundThemAndClampAtTheEdges) {
    // A black and a white texel doubled in width: the centres of pixels 0..3 sample texel
    // positions 0.25, 0.75, 1.25 and 1.75; less the half texel to the texel centres that is
    // -0.25 (clamped to 0), 0.25, 0.75 and 1.25 (clamped to the last texel).
    MemoryImage src = ImageOf({0xFF000000, 0xFFFFFFFF}, 2, 1);
    TestCanvas d(6, 3, 0xFF0000FF);
    Matrix3 m;
    m.Scale(2, 1);
    d.image.CopyImageTransformed(&src, 1 + 2.0f, 1 + 0.5f, m, Rect(0, 0, 6, 3), gColorWhite, 0,
                                 Rect(0, 0, 2, 1), true);
    // 255 * 64 / 256 = 63.75 rounds to 64, 255 * 192 / 256 = 191.25 to 191.
    const uint32_t row[6] = {0xFF0000FF, 0xFF000000, 0xFF404040, 0xFFBFBFBF, 0xFFFFFFFF,
                             0xFF0000FF};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(d.At(x, 0), 0xFF0000FFu) << x;
        EXPECT_EQ(d.At(x, 1), row[x]) << x;
        EXPECT_EQ(d.At(x, 2), 0xFF0000FFu) << x;
    }
}

TEST(SpanDrawers, ColourAndVertexColoursModulateTheTexelsRounded) {
    // Texel (0x80, 0x40, 0xFF) at alpha 255 times the colour (200, 100, 50, 255):
    // round(128 * 200 / 255) = 100, round(64 * 100 / 255) = 25, 50; written opaque.
    MemoryImage src = ImageOf(std::vector<uint32_t>(4, 0xFF8040FF), 2, 2);
    TestCanvas tinted(4, 4, 0xFF000000);
    tinted.image.CopyImageTransformed(&src, 2.0f, 2.0f, Matrix3(), Rect(0, 0, 4, 4),
                                      Color(200, 100, 50, 255), 0, Rect(0, 0, 2, 2), false);
    EXPECT_EQ(tinted.At(1, 1), 0xFF641932u);
    EXPECT_EQ(tinted.At(2, 2), 0xFF641932u);
    EXPECT_EQ(tinted.At(0, 0), 0xFF000000u);

    // Vertex colours stand in for the colour; a vertex of colour 0 takes the colour. All
    // three at (0, 255, 0) alpha 128: the texel's green 0x40 stays, red and blue go, and it
    // is blended at 128 over black: 64 * 128 >> 8 = 32.
    const TriVertex tri[3] = {{-0.5f, -0.5f, 0, 0, 0x8000FF00}, {8.5f, -0.5f, 1, 0, 0},
                              {-0.5f, 8.5f, 0, 1, 0x8000FF00}};
    TestCanvas shaded(4, 4, 0xFF000000);
    shaded.image.DrawTexturedTriangles(&src, tri, 1, Rect(0, 0, 4, 4), Color(0, 255, 0, 128), 0,
                                       0, 0, false);
    EXPECT_EQ(shaded.At(0, 0), 0xFF002000u);
    EXPECT_EQ(shaded.At(3, 3), 0xFF002000u);
}

TEST(SpanDrawers, SixteenBitDestinationsWidenBlendAndTruncate) {
    // Over a blue pixel (0x1F widens to 255) an opaque green texel packs to full green; a red
    // texel at alpha 128 blends to 255 * 128 >> 8 = 127 red and 127 blue, 127 >> 3 = 15.
    struct Case {
        int format;
        uint16_t blue, green, blend;
    };
    const Case cases[] = {{kFormat565, 0x001F, 0x07E0, 0x780F}, {kFormat555, 0x001F, 0x03E0, 0x3C0F}};
    MemoryImage src = ImageOf({0xFF00FF00, 0x80FF0000}, 2, 1);
    for (const Case& c : cases) {
        // Rows of 5 pixels padded to 12 bytes: the row length is in bytes.
        std::vector<uint16_t> pixels(6 * 3, c.blue);
        const TriVertex strip[4] = {{0.5f, 0.5f, 0, 0, 0}, {2.5f, 0.5f, 1, 0, 0},
                                    {0.5f, 1.5f, 0, 1, 0}, {2.5f, 1.5f, 1, 1, 0}};
        DrawSoftwareTriangles(strip, 4, &src, gColorWhite, 0, Rect(0, 0, 5, 3),
                              reinterpret_cast<uint32_t*>(pixels.data()), 12, c.format, false,
                              false);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint16_t want = y != 1 ? c.blue : x == 1 ? c.green : x == 2 ? c.blend : c.blue;
                EXPECT_EQ(pixels[size_t(y) * 6 + x], want) << x << "," << y << " " << c.format;
            }
    }
}
