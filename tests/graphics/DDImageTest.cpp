// Surface images: surfaces made from pixels with their colour keys, locking, read-back and
// the routes drawing takes.
#include "DisplayFixture.h"

#include "graphics/Color.h"
#include "graphics/Matrix3.h"
#include "graphics/TriVertex.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Lumo;
using testsupport::DisplayFixture;

namespace {

std::vector<uint32_t> SurfaceRow(const plat::Surface& s, int y = 0)
{
    std::vector<uint32_t> row;
    for (int x = 0; x < s.Width(); ++x) row.push_back(s.PixelAt(x, y));
    return row;
}

}  // namespace

TEST(DDImageSurface, OpaqueImageGetsNoColourKey)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFFFF0000, 0xFF00FF00});
    ASSERT_TRUE(image->GenerateSurface());
    EXPECT_EQ(SurfaceRow(*image->mSurface), (std::vector<uint32_t>{0xF800, 0x07E0}));
    EXPECT_FALSE(image->mSurface->ColorKey().has_value());
    EXPECT_TRUE(image->mSurfaceWanted);
}

TEST(DDImageSurface, ColourKeyAvoidsEveryVisiblePixel)
{
    struct Case {
        const char* name;
        plat::PixelFormat format;
        std::vector<uint32_t> argb;
        bool keyByFirst;
        uint32_t key;
        std::vector<uint32_t> surface;
    } cases[] = {
        // The first transparent pixel converts to 0x11AA, which no opaque pixel uses.
        {"565 candidate", plat::kFormat565, {0x00123456, 0xFFFF0000}, false, 0x11AA, {0x11AA, 0xF800}},
        // It converts like the opaque red: the lowest value no visible pixel uses is 1.
        {"565 collision", plat::kFormat565, {0x00FF0000, 0xFFFF0000, 0xFF000000}, false, 1, {1, 0xF800, 0}},
        {"rgb32 collision", plat::kFormatRgb32, {0x00FF0000, 0xFFFF0000, 0xFF000000}, false, 1, {1, 0xFF0000, 0}},
        // On a BGR surface the raw ARGB of the transparent pixel (0x0000FF) would equal the
        // converted opaque red; compared converted, the key is blue's 0xFF0000.
        {"bgr32 converted", plat::kFormatBgr32, {0x000000FF, 0xFFFF0000}, false, 0xFF0000, {0xFF0000, 0x0000FF}},
        // Keyed by the first pixel: whatever that pixel converts to.
        {"565 first pixel", plat::kFormat565, {0xFF00FF00, 0x00000000, 0xFF0000FF}, true, 0x07E0,
         {0x07E0, 0x07E0, 0x001F}},
    };
    for (const Case& c : cases) {
        DisplayFixture f(c.format);
        ASSERT_EQ(f.result, 0);
        auto image = f.Image(int(c.argb.size()), 1, c.argb);
        image->mKeyByFirstPixel = c.keyByFirst;
        ASSERT_TRUE(image->GenerateSurface()) << c.name;
        EXPECT_EQ(image->mSurface->ColorKey(), std::optional<uint32_t>(c.key)) << c.name;
        EXPECT_EQ(SurfaceRow(*image->mSurface), c.surface) << c.name;
    }
}

TEST(DDImageSurface, KeyedSurfaceCopyKeepsEveryOpaquePixelOnBgr)
{
    DisplayFixture f(plat::kFormatBgr32);
    ASSERT_EQ(f.result, 0);
    auto sprite = f.Image(2, 1, {0x000000FF, 0xFFFF0000});
    ASSERT_TRUE(sprite->GenerateSurface());
    auto dest = f.Image(3, 1, {0xFF00FF00, 0xFF00FF00, 0xFF00FF00});
    dest->CopyImage(sprite.get(), 1, 0, Rect(0, 0, 2, 1), gColorWhite, 0);
    EXPECT_TRUE(sprite->mDrawn);
    EXPECT_EQ(dest->mPixels, nullptr);  // the surface holds the only copy now
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0x00FF00, 0x00FF00, 0x0000FF}));
}

TEST(DDImageSurface, PartialAlphaNeverGetsASurface)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFFFFFFFF, 0x80FFFFFF});
    EXPECT_FALSE(image->GenerateSurface());
    EXPECT_FALSE(image->LockSurface());
    EXPECT_EQ(image->GetSurface(), nullptr);
}

TEST(DDImageSurface, NestedLocksLockTheSurfaceOnce)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 2, std::vector<uint32_t>(4, 0xFF000000));
    ASSERT_TRUE(image->LockSurface());
    ASSERT_TRUE(image->LockSurface());
    EXPECT_TRUE(image->mSurface->IsLocked());
    EXPECT_EQ(image->mLockCount, 2);
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_TRUE(image->mSurface->IsLocked());
    EXPECT_TRUE(image->UnlockSurface());
    EXPECT_FALSE(image->mSurface->IsLocked());
    EXPECT_FALSE(image->UnlockSurface());
}

TEST(DDImageSurface, ReadsPixelsBackFromTheSurface)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFF000000, 0xFF000000});
    image->FillRect(Rect(0, 0, 1, 1), Color(200, 100, 50), 0);
    EXPECT_EQ(image->mPixels, nullptr);
    EXPECT_EQ(image->mSurface->PixelAt(0, 0), 0xC306u);
    // Each channel back to 8 bits by shifting: 24 -> 0xC0, 24 -> 0x60, 6 -> 0x30.
    const uint32_t* pixels = image->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFFC06030u);
    EXPECT_EQ(pixels[1], 0xFF000000u);
    EXPECT_EQ(pixels[2], MemoryImage::kGuardWord);

    // A screen surface in video memory is never read back: no pixels, nothing to use.
    image->mPixels.reset();
    image->mNoReadBack = true;
    EXPECT_EQ(image->GetPixels(), nullptr);
}

TEST(DDImageSurface, AFailedLockDrawsNothingAndKeepsThePixels)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFF000000, 0xFF000000});
    ASSERT_TRUE(image->GenerateSurface());
    plat::LockedPixels held;
    ASSERT_EQ(image->mSurface->Lock(held), plat::DD_OK);  // someone else holds the lock
    image->FillRect(Rect(0, 0, 2, 1), Color(255, 255, 255), 0);
    ASSERT_NE(image->mPixels, nullptr);
    EXPECT_EQ(image->mPixels[0], 0xFF000000u);
    image->mSurface->Unlock();
    EXPECT_EQ(SurfaceRow(*image->mSurface), (std::vector<uint32_t>{0, 0}));
}

TEST(DDImageSurface, PreferVideoMemoryMovesTheSurfaceOnlyOnAChange)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(1, 1, {0xFF123456});
    ASSERT_TRUE(image->GenerateSurface());
    const plat::Surface* before = image->mSurface.get();
    image->PreferVideoMemory(false);
    EXPECT_EQ(image->mSurface.get(), before);
    image->PreferVideoMemory(true);
    EXPECT_EQ(image->mSurface, nullptr);
    EXPECT_TRUE(image->mWantVideoMemory);
    ASSERT_NE(image->mPixels, nullptr);
    EXPECT_EQ(image->mPixels[0], 0xFF123456u);
}

TEST(DDImageDraw, FillsAndBlitsGoThroughTheSurfaceKernels)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto dest = f.Image(4, 1, std::vector<uint32_t>(4, 0xFF000000));
    dest->FillRect(Rect(0, 0, 1, 1), Color(255, 255, 255), 0);  // the opaque 32-bit form: 0xFE
    EXPECT_EQ(dest->mSurface->PixelAt(0, 0), 0x00FEFEFEu);

    // A translucent software source blends by its runs: half white premultiplies to 0x80.
    MemoryImage source(&f.host);
    const std::vector<uint32_t> pixels{0xFFFF0000, 0x80FFFFFF};
    source.SetPixels(pixels.data(), 2, 1, true);
    dest->CopyImage(&source, 1, 0, Rect(0, 0, 2, 1), gColorWhite, 0);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0x00FEFEFE, 0xFFFF0000, 0x80808080, 0}));
    // Mirrored and additive.
    dest->CopyImageFlipped(&source, 1, 0, Rect(0, 0, 2, 1), gColorWhite, 1);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0x00FEFEFE, 0x00FF8080, 0x00FF8080, 0}));
    // A horizontal line is a one-pixel fill that includes both ends.
    dest->DrawLine(3.0, 0.0, 2.0, 0.0, Color(0, 0, 255), 0);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0x00FEFEFE, 0x00FF8080, 0xFE, 0xFE}));
}

TEST(DDImageDraw, CoverageSpansWeightTheColour)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto dest = f.Image(3, 1, std::vector<uint32_t>(3, 0xFF000000));
    const CoverageSpan span{0, 0, 3};
    const uint8_t coverage[3] = {255, 0, 255};
    dest->FillSpansWithCoverage(&span, 1, Color(255, 255, 255), 0, coverage, 0, 0, 3, 0);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0xEFBD, 0, 0xEFBD}));
}

TEST(DDImageDraw, TheImagesTransparencyChoosesTheRoute)
{
    // Fills and blits take the surface kernels on a first-pixel-keyed image with transparent
    // pixels; lines do not count the key, and partial alpha always keeps the software route.
    struct Case {
        const char* name;
        uint32_t firstPixel;
        bool keyByFirst;
        bool fillOnSurface, lineOnSurface, copyOnSurface;
    } cases[] = {
        {"opaque", 0xFF000000, false, true, true, true},
        {"transparent", 0x00000000, false, false, false, false},
        {"transparent keyed", 0x00000000, true, true, false, true},
        {"partial alpha", 0x80000000, true, false, false, false},
    };
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    MemoryImage source(&f.host);
    const std::vector<uint32_t> red(4, 0xFFFF0000);
    source.SetPixels(red.data(), 2, 2, true);
    const std::vector<uint32_t> drawn(4, 0xFFFFFFFF);
    for (const Case& c : cases) {
        const std::vector<uint32_t> start{c.firstPixel, 0xFF000000, 0xFF000000, 0xFF000000};
        auto fill = f.Image(2, 2, start), line = f.Image(2, 2, start), copy = f.Image(2, 2, start);
        fill->mKeyByFirstPixel = line->mKeyByFirstPixel = copy->mKeyByFirstPixel = c.keyByFirst;
        fill->FillRect(Rect(1, 1, 1, 1), Color(255, 255, 255), 0);
        line->DrawLine(0.0, 0.0, 1.0, 1.0, Color(255, 255, 255), 0);
        copy->CopyImage(&source, 1, 1, Rect(0, 0, 1, 1), gColorWhite, 0);
        // The kernels leave the surface as the only copy; the software route draws on the bits.
        EXPECT_EQ(fill->mSurface != nullptr && !fill->mPixels, c.fillOnSurface) << c.name;
        EXPECT_EQ(line->mSurface != nullptr && !line->mPixels, c.lineOnSurface) << c.name;
        EXPECT_EQ(copy->mSurface != nullptr && !copy->mPixels, c.copyOnSurface) << c.name;
        // Either way the drawing lands.
        EXPECT_NE(fill->GetPixels()[3], 0xFF000000u) << c.name;
        EXPECT_NE(line->GetPixels()[3], 0xFF000000u) << c.name;
        EXPECT_NE(copy->GetPixels()[3], 0xFF000000u) << c.name;
    }
}

TEST(DDImageDraw, ThreeDOnSendsOtherImagesToTheSoftwareRoute)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto dest = f.Image(2, 1, {0xFF000000, 0xFF000000});
    f.display->Set3DEnabled(true);
    dest->FillRect(Rect(0, 0, 2, 1), Color(255, 255, 255), 0);
    EXPECT_EQ(dest->mSurface, nullptr);  // no surface was made for the kernels
    // The screen image is the 3-D target then: it cannot be locked.
    EXPECT_TRUE(f.display->GetScreenImage()->IsD3DTarget());
    EXPECT_TRUE(DDImage::IsImageD3DTarget(f.display->GetScreenImage()));
    EXPECT_FALSE(f.display->GetScreenImage()->LockSurface());
    EXPECT_FALSE(DDImage::IsImageD3DTarget(dest.get()));
}

TEST(DDImageTransform, FloatBlitAtAnIntegerPositionLeavesTheOuterColumnsAndLastRow)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto dest = f.Image(8, 5, std::vector<uint32_t>(40, 0xFF000000));
    MemoryImage source(&f.host);
    const std::vector<uint32_t> pixels(12, 0xFF102030);
    source.SetPixels(pixels.data(), 4, 3, true);
    dest->CopyImageAtFloat(&source, 2.0f, 1.0f, Rect(0, 0, 4, 3), Rect(0, 0, 8, 5), gColorWhite, 0);
    EXPECT_TRUE(source.mDrawn);
    // Samples sit on texels: each channel c x 254 >> 8.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool drawn = (x == 3 || x == 4) && (y == 1 || y == 2);
            EXPECT_EQ(dest->mSurface->PixelAt(x, y), drawn ? 0x000F1F2Fu : 0u) << x << "," << y;
        }
    // With no read-back nothing is drawn, but the source still counts as drawn.
    MemoryImage other(&f.host);
    other.SetPixels(pixels.data(), 4, 3, true);
    dest->mNoReadBack = true;
    dest->CopyImageRotated(&other, 0, 0, Rect(0, 0, 4, 3), Rect(0, 0, 8, 5), gColorWhite, 0, 0.5, 0, 0);
    EXPECT_TRUE(other.mDrawn);
    EXPECT_EQ(dest->mSurface->PixelAt(1, 1), 0u);
}

TEST(DDImageTransform, FastStretchesSampleNearestOrCopySurfaces)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    MemoryImage source(&f.host);
    const std::vector<uint32_t> pixels{0xFFFF0000, 0xFF0000FF};
    source.SetPixels(pixels.data(), 2, 1, true);
    auto dest = f.Image(4, 1, std::vector<uint32_t>(4, 0xFF000000));
    dest->CopyImageStretched(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), gColorWhite, 0, true);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
    // Mirrored, with the clip cutting the right half: the source's left column is dropped.
    auto mirror = f.Image(4, 1, std::vector<uint32_t>(4, 0xFF000000));
    mirror->CopyImageStretchedFlipped(&source, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), gColorWhite, 0,
                                      true);
    EXPECT_EQ(SurfaceRow(*mirror->mSurface), (std::vector<uint32_t>{0xFF0000FF, 0xFF0000FF, 0, 0}));

    // A surface source in white and normal mode is a surface stretch, keyed.
    auto sprite = f.Image(2, 1, {0x00000000, 0xFFFF0000});
    ASSERT_TRUE(sprite->GenerateSurface());
    auto green = f.Image(4, 1, std::vector<uint32_t>(4, 0xFF00FF00));
    green->CopyImageStretched(sprite.get(), Rect(0, 0, 4, 1), Rect(0, 0, 2, 1), Rect(0, 0, 4, 1), gColorWhite, 0,
                              true);
    EXPECT_EQ(SurfaceRow(*green->mSurface), (std::vector<uint32_t>{0x00FF00, 0x00FF00, 0xFF0000, 0xFF0000}));
}

TEST(DDImageTransform, AStretchAtItsOwnSizeDrawsThePlainPictureClippedAndMirrored)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    MemoryImage source(&f.host);
    const std::vector<uint32_t> pixels{0xFF110000, 0xFF002200, 0x00000000, 0xFF000033, 0x80FFFFFF};
    source.SetPixels(pixels.data(), 5, 1, true);
    const std::vector<uint32_t> black(8, 0xFF000000);
    const uint32_t k = 0;  // black as the surface holds it
    const Rect to(2, 0, 5, 1), from(0, 0, 5, 1), clip(0, 0, 6, 1);
    for (bool fast : {true, false}) {
        auto plain = f.Image(8, 1, black);
        plain->CopyImageStretched(&source, to, from, clip, gColorWhite, 0, fast);
        EXPECT_EQ(SurfaceRow(*plain->mSurface), (std::vector<uint32_t>{k, k, 0xFF110000, 0xFF002200, k, 0xFF000033, k, k}))
            << fast;
        // Mirrored, the clip cuts the source's left column; white at half alpha is 0x80 premultiplied.
        auto mirror = f.Image(8, 1, black);
        mirror->CopyImageStretchedFlipped(&source, to, from, clip, gColorWhite, 0, fast);
        EXPECT_EQ(SurfaceRow(*mirror->mSurface),
                  (std::vector<uint32_t>{k, k, 0x80808080, 0xFF000033, k, 0xFF002200, k, k}))
            << fast;
    }
}

TEST(DDImageTransform, FilteredStretchScalesFirstThenBlits)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    MemoryImage source(&f.host);
    const std::vector<uint32_t> grey(4, 0xFF808080);
    source.SetPixels(grey.data(), 2, 2, true);
    // The software image's own filtered stretch onto opaque black is the reference: the
    // surface route scales with the same kernel and copies the opaque result unchanged.
    MemoryImage reference(&f.host);
    const std::vector<uint32_t> black(16, 0xFF000000);
    reference.SetPixels(black.data(), 4, 4, true);
    reference.CopyImageStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gColorWhite, 0,
                                 false);
    auto dest = f.Image(4, 4, black);
    dest->CopyImageStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gColorWhite, 0, false);
    ASSERT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(dest->mPixels, nullptr);
    const uint32_t* expected = reference.GetPixels();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dest->mSurface->PixelAt(x, y), expected[y * 4 + x]) << x << "," << y;

    // A destination with transparent pixels is scaled by the software image instead.
    auto holey = f.Image(4, 4, std::vector<uint32_t>(16, 0));
    holey->CopyImageStretched(&source, Rect(0, 0, 4, 4), Rect(0, 0, 2, 2), Rect(0, 0, 4, 4), gColorWhite, 0, false);
    EXPECT_EQ(holey->mSurface, nullptr);
    ASSERT_NE(holey->mPixels, nullptr);
    EXPECT_NE(holey->mPixels[5], 0u);
}

// The route is the locked surface, never the software pixels.
TEST(DDImageTransform, MatrixBlitTakesTheLockedSurface)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    MemoryImage source(&f.host);
    const std::vector<uint32_t> red(16, 0xFFFF0000);
    source.SetPixels(red.data(), 4, 4, true);
    auto dest = f.Image(10, 10, std::vector<uint32_t>(100, 0xFF000000));
    dest->CopyImageTransformed(&source, 5.0f, 5.0f, Matrix3(), Rect(0, 0, 10, 10), gColorWhite, 0, Rect(0, 0, 4, 4),
                               false);
    EXPECT_TRUE(source.mDrawn);
    ASSERT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(dest->mPixels, nullptr);
    EXPECT_FALSE(dest->mSurface->IsLocked());
    EXPECT_EQ(dest->mSurface->PixelAt(0, 0), 0u);
    // Centred on (5, 5): columns and rows 3 to 6 in 5-6-5 red.
    EXPECT_EQ(dest->mSurface->PixelAt(3, 3), 0xF800u);
    EXPECT_EQ(dest->mSurface->PixelAt(6, 6), 0xF800u);
    EXPECT_EQ(dest->mSurface->PixelAt(7, 6), 0u);
}

TEST(DDImageSurface, SurfaceIsFilledFromPixelsKeptOnlyInTheirNativeForm)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFFFF0000, 0xFF0000FF});
    image->DropPixels();  // no surface wanted yet: the pixels live on as native data
    ASSERT_EQ(image->mPixels, nullptr);
    ASSERT_NE(image->mNativePixels, nullptr);
    ASSERT_TRUE(image->GenerateSurface());
    EXPECT_EQ(SurfaceRow(*image->mSurface), (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
}

TEST(DDImageSurface, CreateDropsAColourTableOfTheOldSize)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFFFF0000, 0xFF0000FF});
    ASSERT_TRUE(image->ConvertToPalette());
    image->Create(4, 4);
    EXPECT_EQ(image->mPalette, nullptr);
    const uint32_t* pixels = image->GetPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[15], 0u);
}

TEST(DDImageDraw, ASourceWhosePixelsCannotBeReadDrawsNothing)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, 0);
    auto source = f.Image(2, 1, {0xFFFF0000, 0xFFFF0000});
    source->FillRect(Rect(0, 0, 2, 1), Color(0, 255, 0), 0);  // the surface holds the only copy
    ASSERT_EQ(source->mPixels, nullptr);
    source->mNoReadBack = true;
    auto dest = f.Image(2, 1, {0xFF000000, 0xFF000000});
    dest->CopyImage(source.get(), 0, 0, Rect(0, 0, 2, 1), Color(255, 255, 255, 128), 0);
    dest->CopyImage(source.get(), 0, 0, Rect(0, 0, 2, 1), gColorWhite, 1);
    dest->CopyImageStretched(source.get(), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), Rect(0, 0, 2, 1),
                             Color(255, 255, 255, 128), 0, true);
    dest->CopyImageRotated(source.get(), 0, 0, Rect(0, 0, 2, 1), Rect(0, 0, 2, 1), gColorWhite, 0, 0.3, 0, 0);
    ASSERT_NE(dest->mSurface, nullptr);
    EXPECT_EQ(SurfaceRow(*dest->mSurface), (std::vector<uint32_t>{0, 0}));
}

// Matrix blits and textured triangles take the source's 32-bit pixels; a source that has none
// to give (a surface never read back, the 3-D target) draws nothing, onto a software image and
// onto a surface image alike.
TEST(DDImageDraw, TrianglesFromASourceWhosePixelsCannotBeReadDrawNothing)
{
    DisplayFixture f(plat::kFormatRgb32, 64, 36, true);
    ASSERT_EQ(f.result, 0) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Draws3D());
    auto unread = f.Image(4, 4, std::vector<uint32_t>(16, 0xFFFF0000));
    ASSERT_TRUE(unread->GenerateSurface());
    unread->DeleteSoftwareBuffers();
    unread->mNoReadBack = true;
    const std::pair<const char*, MemoryImage*> sources[] = {{"never read back", unread.get()},
                                                            {"3-D target", f.display->GetScreenImage()}};
    const std::vector<uint32_t> black(64, 0xFF000000);
    const TriVertex triangles[6] = {{0, 0, 0, 0, 0},         {8, 0, 1, 0, 0}, {0, 8, 0, 1, 0xFF808080},
                                    {8, 0, 1, 0, 0xFFFFFFFF}, {8, 8, 1, 1, 0}, {0, 8, 0, 1, 0}};
    Matrix3 turn;
    turn.Rotate(0.4f);
    for (const auto& [name, source] : sources) {
        ASSERT_EQ(source->GetPixels(), nullptr) << name;
        for (bool linear : {false, true}) {
            SCOPED_TRACE(testing::Message() << name << (linear ? ", filtered" : ""));
            MemoryImage software(&f.host);
            software.SetPixels(black.data(), 8, 8, true);
            auto surface = f.Image(8, 8, black);
            ASSERT_TRUE(surface->GenerateSurface());
            for (MemoryImage* dest : {static_cast<MemoryImage*>(&software), static_cast<MemoryImage*>(surface.get())}) {
                dest->CopyImageTransformed(source, 4.0f, 4.0f, turn, Rect(0, 0, 8, 8), gColorWhite, 0,
                                           Rect(0, 0, 4, 4), linear);
                dest->DrawTexturedTriangles(source, triangles, 2, Rect(0, 0, 8, 8), gColorWhite, 0, 0.0f, 0.0f,
                                            linear);
                const uint32_t* pixels = dest->GetPixels();
                ASSERT_NE(pixels, nullptr);
                EXPECT_EQ(std::vector<uint32_t>(pixels, pixels + 64), black);
            }
        }
    }
}

TEST(DDImageSurface, DroppingPixelsKeepsTheSurfaceOnceOneIsWanted)
{
    DisplayFixture f(plat::kFormat565);
    ASSERT_EQ(f.result, 0);
    auto image = f.Image(2, 1, {0xFFFF0000, 0x00000000});
    image->mKeyByFirstPixel = true;
    image->GenerateKeyedSurface();
    ASSERT_NE(image->mSurface, nullptr);
    EXPECT_EQ(image->mSurface->ColorKey(), std::optional<uint32_t>(0xF800));  // the surface's first pixel

    image->DropPixels();  // without 3-D the surface is the copy kept
    EXPECT_EQ(image->mPixels, nullptr);
    EXPECT_NE(image->mSurface, nullptr);
    image->SettlePixels();
    EXPECT_NE(image->mSurface, nullptr);

    // The display's own surfaces are never dropped for memory.
    DDImage* screen = f.display->GetScreenImage();
    screen->DropPixels();
    screen->DeleteExtraData();
    EXPECT_EQ(screen->mSurface.get(), f.display->GetDrawSurface());
}
