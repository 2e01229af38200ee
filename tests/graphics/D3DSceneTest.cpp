// The 3-D route on the real device, headless (SDL's offscreen driver on Mesa): a scene drawn
// through the screen image comes out as a reference computed here, the display falls back
// to its surface route without a device, and the capability tester passes and caches.
#include "DisplayFixture.h"

#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/D3DTester.h"
#include "graphics/TextureSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

using namespace Lumo;
using testsupport::DisplayFixture;

namespace {

constexpr int kW = 1280, kH = 720;

// Blending in the device rounds; a channel may be off by this much.
constexpr int kTolerance = 2;

struct Picture {
    std::vector<uint32_t> rgb = std::vector<uint32_t>(size_t(kW) * kH, 0);

    uint32_t& At(int x, int y) { return rgb[size_t(y) * kW + x]; }
    // A shape covering logical columns x..x+w-1 and rows y..y+h-1 covers the same pixels.
    template <typename F>
    void Cover(int x, int y, int w, int h, F f)
    {
        for (int py = std::max(0, y); py < std::min(kH, y + h); ++py)
            for (int px = std::max(0, x); px < std::min(kW, x + w); ++px) At(px, py) = f(At(px, py), px - x, py - y);
    }
};

int Channel(uint32_t c, int shift) { return int((c >> shift) & 255); }

// Pixels of the presented frame whose channels differ from the wanted picture's by more than
// the tolerance (all of them when the frame cannot be read); the first few are reported.
int CountWrongShown(DDInterface& display, const Picture& want)
{
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    if (!display.ReadPresented(shown, w, h) || w != kW || h != kH) {
        ADD_FAILURE() << "presented frame " << w << "x" << h;
        return kW * kH;
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t got = shown[size_t(y) * kW + x], exp = want.rgb[size_t(y) * kW + x];
            for (int shift : {0, 8, 16})
                if (std::abs(Channel(got, shift) - Channel(exp, shift)) > kTolerance) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " got " << got << " want " << exp;
                    break;
                }
        }
    return wrong;
}

uint32_t Blend(uint32_t dst, int r, int g, int b, int a, bool additive)
{
    auto one = [&](int s, int d) {
        const double v = additive ? s * a / 255.0 + d : s * a / 255.0 + d * (255 - a) / 255.0;
        return uint32_t(std::min(255.0, v + 0.5));
    };
    return one(r, Channel(dst, 16)) << 16 | one(g, Channel(dst, 8)) << 8 | one(b, Channel(dst, 0));
}

// A 5-6-5 texel widened again by repeating its top bits.
uint32_t Through565(uint32_t c)
{
    const uint32_t r = (c >> 19) & 31, g = (c >> 10) & 63, b = (c >> 3) & 31;
    return ((r << 3) | (r >> 2)) << 16 | ((g << 2) | (g >> 4)) << 8 | ((b << 3) | (b >> 2));
}

void SetConfigHome(const std::string& name)
{
    const std::string home = std::string(TORVANEL_TEST_TMP) + "/" + name;
    std::filesystem::remove_all(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
}

}  // namespace

TEST(D3DScene, DrawsTheExpectedPictureHeadless)
{
    SetConfigHome("d3d-scene");
    DisplayFixture f(plat::kFormatRgb32, kW, kH, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Draws3D());
    DDImage* screen = f.display->GetScreenImage();
    ASSERT_TRUE(screen->IsD3DTarget());
    EXPECT_FALSE(screen->LockSurface());

    std::vector<uint32_t> gradient(40 * 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) gradient[size_t(y) * 40 + x] = 0xFF000000u | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | 0x80;
    MemoryImage opaque(&f.host);
    opaque.SetPixels(gradient.data(), 40, 30, true);
    std::vector<uint32_t> half(16 * 16, 0x80FFFFFFu);
    MemoryImage glass(&f.host);
    glass.SetPixels(half.data(), 16, 16, true);

    screen->FillRect(Rect(0, 0, kW, kH), Color(0, 0, 64), 0);
    screen->CopyImage(&opaque, 100, 50, Rect(0, 0, 40, 30), gColorWhite, 0);
    screen->FillRect(Rect(200, 100, 50, 40), Color(255, 0, 0, 128), 0);
    screen->FillRect(Rect(300, 100, 50, 40), Color(0, 100, 0, 255), 1);
    screen->CopyImage(&glass, 400, 200, Rect(0, 0, 16, 16), Color(255, 255, 0), 0);
    ASSERT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
    EXPECT_EQ(opaque.mTextureSet->mFormat, kTextureR5G6B5);
    EXPECT_FLOAT_EQ(gViewHeight, 720.0f);
    EXPECT_FLOAT_EQ(gViewScale, 1.0f);

    Picture want;
    want.Cover(0, 0, kW, kH, [](uint32_t, int, int) { return 0x000040u; });
    want.Cover(100, 50, 40, 30, [&](uint32_t, int tx, int ty) { return Through565(gradient[size_t(ty) * 40 + tx]); });
    want.Cover(200, 100, 50, 40, [](uint32_t d, int, int) { return Blend(d, 255, 0, 0, 128, false); });
    want.Cover(300, 100, 50, 40, [](uint32_t d, int, int) { return Blend(d, 0, 100, 0, 255, true); });
    want.Cover(400, 200, 16, 16, [](uint32_t d, int, int) { return Blend(d, 255, 255, 0, 128, false); });

    EXPECT_EQ(CountWrongShown(*f.display, want), 0);
}

TEST(D3DScene, WithoutADeviceTheSurfaceRouteDrawsAndAFailureTurns3DOff)
{
    DisplayFixture f(plat::kFormatRgb32, 64, 36, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    DDImage* screen = f.display->GetScreenImage();

    // A failure while drawing: the next present reports it and switches 3-D off, and the
    // display set up again keeps it off.
    g3DErrorText = "DrawPrimitive (Rect): DDERR_SURFACELOST";
    EXPECT_FALSE(f.display->Redraw(nullptr));
    EXPECT_FALSE(f.display->Is3DEnabled());
    g3DErrorText.clear();
    ASSERT_EQ(f.display->Init(f.window.get(), true), DDInterface::RESULT_OK);
    EXPECT_FALSE(f.display->Is3DEnabled());
    EXPECT_FALSE(f.display->GetD3D()->HasDevice());
    screen = f.display->GetScreenImage();

    // 3-D asked for again, but no device: nothing reaches the device, the kernels draw.
    f.display->GetD3D()->Cleanup();
    f.display->Set3DEnabled(true);
    EXPECT_FALSE(f.display->Draws3D());
    EXPECT_FALSE(screen->IsD3DTarget());
    screen->FillRect(Rect(0, 0, 64, 36), Color(0, 255, 0), 0);
    gViewHeight = 0.0f;
    gViewScale = 0.0f;
    ASSERT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
    EXPECT_FLOAT_EQ(gViewHeight, 36.0f);
    EXPECT_FLOAT_EQ(gViewScale, 1.0f);
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(f.display->ReadPresented(shown, w, h));
    EXPECT_EQ(shown[10 * 64 + 10] & 0xFFFFFF, 0x00FE00u);
}

TEST(D3DScene, TheCapabilityTesterPassesOnTheRealDeviceAndCachesItsVerdict)
{
    SetConfigHome("d3d-tester-real");
    DisplayFixture f(plat::kFormatRgb32, 64, 36, true, [](testsupport::TestDisplayHost& host) {
        host.mWant3DTest = true;
        host.mRegistryKey = "Quellsoft\\Torvanel";
    });
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    const D3DTester* tester = f.display->GetTester();
    ASSERT_NE(tester, nullptr);
    EXPECT_EQ(tester->GetFailureReason(), "");
    EXPECT_EQ(tester->GetWarning(), "");
    EXPECT_TRUE(tester->IsFreshResult());
    EXPECT_GE(tester->GetDriverYear(), 2002);
    EXPECT_TRUE(f.display->Draws3D());
    const plat::SettingsStore store = ProductSettings();
    EXPECT_EQ(store.ReadNumber("SOFTWARE\\Quellsoft\\Torvanel\\Test3D", "Version"), 2u);
    const auto failure = store.ReadValue("SOFTWARE\\Quellsoft\\Torvanel\\Test3D", "FailureReason");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->bytes, std::string(1, '\0'));
    // The last drawing test (stripes drawn two pixels up and left) came back as drawn.
    EXPECT_EQ(tester->GetTestImage().CountStripeErrors(62, 62, 0, 0), 0);
}

TEST(D3DScene, TheSoftwareCursorIsDrawnOverTheFrameShownFromTheDevice)
{
    DisplayFixture f(plat::kFormat565, 64, 36, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Draws3D());
    std::vector<uint32_t> magenta(8 * 8, 0xFFFF00FFu);
    MemoryImage cursor(&f.host);
    cursor.SetPixels(magenta.data(), 8, 8, true);
    f.display->SetCursorImage(&cursor);
    f.display->SetCursorPos(20, 18);
    f.display->GetScreenImage()->FillRect(Rect(0, 0, 64, 36), Color(0, 255, 0), 0);
    ASSERT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(f.display->ReadPresented(shown, w, h));
    ASSERT_EQ(w, 64);
    // The cursor's area passes through the display's 16-bit format, which may cost a
    // channel one step when SDL widens it again.
    auto near = [&](int x, int y, uint32_t rgb) {
        const uint32_t got = shown[size_t(y) * 64 + x];
        for (int shift : {0, 8, 16})
            if (std::abs(Channel(got, shift) - Channel(rgb, shift)) > 1) return false;
        return true;
    };
    EXPECT_TRUE(near(20, 18, 0xFF00FF));  // centred on the position
    EXPECT_TRUE(near(16, 14, 0xFF00FF));
    EXPECT_TRUE(near(24, 18, 0x00FF00));  // around it the frame as drawn
    EXPECT_TRUE(near(5, 5, 0x00FF00));
    EXPECT_TRUE(near(60, 30, 0x00FF00));  // outside the cursor's area
    f.display->SetCursorImage(nullptr);
}

// Images drawn 1:1 through every 3-D path cover exactly their pixels, the last column and
// row included (a full-screen image is split into texture pieces), and the filtered paths
// sample each texel at its centre: a picture of hard edges between full and empty channels
// comes out unblurred. The texels are 5-6-5 exact, so nothing is lost in the texture.
TEST(D3DScene, ImagesDrawnOneToOneCoverExactlyTheirPixelsWithTheirOwnTexels)
{
    SetConfigHome("d3d-one-to-one");
    DisplayFixture f(plat::kFormatRgb32, kW, kH, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Draws3D());
    DDImage* screen = f.display->GetScreenImage();
    const Rect whole(0, 0, kW, kH);
    constexpr uint32_t kBackground = 0x285078u;

    enum class Path { Plain, Smooth, SmoothStretched };
    struct Case {
        int x, y, width, height;
    };
    const Case cases[] = {
        {0, 0, kW, kH},                // the whole screen
        {10, 10, 201, 101},            // odd-sized, inside
        {30, 150, 901, 77},            // pieces 128 wide and a last one of 5 columns
        {kW - 37, kH - 23, 37, 23},    // odd-sized, against the right and bottom edges
    };
    for (const Case& c : cases)
        for (Path path : {Path::Plain, Path::Smooth, Path::SmoothStretched}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y << " path "
                                            << int(path));
            // Every texel's channels are full or empty by its own hash: edges everywhere.
            std::vector<uint32_t> texels(size_t(c.width) * c.height);
            for (size_t i = 0; i < texels.size(); ++i) {
                const uint32_t bits = uint32_t(i * 2654435761u) >> 29;
                texels[i] = 0xFF000000u | (bits & 1 ? 0xFF0000u : 0) | (bits & 2 ? 0xFF00u : 0) | (bits & 4 ? 0xFFu : 0);
            }
            MemoryImage image(&f.host);
            image.SetPixels(texels.data(), c.width, c.height, true);
            const Rect source(0, 0, c.width, c.height);

            screen->FillRect(whole, Color(0x28, 0x50, 0x78), 0);
            if (path == Path::Plain)
                screen->CopyImage(&image, c.x, c.y, source, gColorWhite, 0);
            else if (path == Path::Smooth)
                screen->CopyImageAtFloat(&image, float(c.x), float(c.y), source, whole, gColorWhite, 0);
            else
                screen->CopyImageStretched(&image, Rect(c.x, c.y, c.width, c.height), source, whole, gColorWhite, 0,
                                           false);
            ASSERT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();

            Picture want;
            want.Cover(0, 0, kW, kH, [](uint32_t, int, int) { return kBackground; });
            want.Cover(c.x, c.y, c.width, c.height,
                       [&](uint32_t, int tx, int ty) { return texels[size_t(ty) * c.width + tx] & 0xFFFFFFu; });
            EXPECT_EQ(CountWrongShown(*f.display, want), 0);
        }
}

TEST(D3DScene, TexturesOfImagesWithPixelsKeepNoTexelsAndAreMadeAgainAfterAReset)
{
    SetConfigHome("d3d-texels");
    DisplayFixture f(plat::kFormatRgb32, kW, kH, true);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    std::vector<uint32_t> gradient(300 * 70);  // two pieces across
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 300; ++x)
            gradient[size_t(y) * 300 + x] = 0xFF000000u | uint32_t(x * 5 & 255) << 16 | uint32_t(y * 3) << 8 | 0x40;
    MemoryImage opaque(&f.host);
    opaque.SetPixels(gradient.data(), 300, 70, true);
    Picture want;
    want.Cover(0, 0, kW, kH, [](uint32_t, int, int) { return 0x000040u; });
    want.Cover(100, 50, 300, 70, [&](uint32_t, int tx, int ty) { return Through565(gradient[size_t(ty) * 300 + tx]); });

    const auto drawn = [&] {
        DDImage* screen = f.display->GetScreenImage();
        screen->FillRect(Rect(0, 0, kW, kH), Color(0, 0, 64), 0);
        screen->CopyImage(&opaque, 100, 50, Rect(0, 0, 300, 70), gColorWhite, 0);
        ASSERT_TRUE(f.display->Redraw(nullptr)) << f.display->GetErrorText();
        EXPECT_EQ(CountWrongShown(*f.display, want), 0);
        ASSERT_NE(opaque.mTextureSet, nullptr);
        EXPECT_TRUE(opaque.mTextureSet->mTexelsReleased);
        EXPECT_GT(opaque.mTextureSet->mPieces.size(), 1u);
        for (const TexturePiece& piece : opaque.mTextureSet->mPieces) EXPECT_FALSE(piece.texture->HoldsTexels());
        EXPECT_TRUE(std::equal(gradient.begin(), gradient.end(), opaque.GetPixels()));
    };
    drawn();
    // A change refills the pieces from the pixels, and they let go of the texels again.
    gradient[0] = opaque.GetPixels()[0] = 0xFFFFFFFF;
    opaque.MarkPixelsChanged();
    want.At(100, 50) = 0xFFFFFF;
    drawn();
    // The display set up again: the textures are made anew from the pixels.
    ASSERT_EQ(f.display->Init(f.window.get(), true), DDInterface::RESULT_OK) << f.display->GetErrorText();
    EXPECT_EQ(opaque.mTextureSet, nullptr);
    drawn();
}
