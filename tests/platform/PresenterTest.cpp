/*
 * Checks the presenter, which copies a Surface of a given pixel format into a window, scaled with
 * LetterboxRect to keep its aspect, and reads the window back as 32-bit pixels. Also checks the
 * window's switch to desktop full screen. Readback pixels are compared with their top byte forced
 * or masked away.
 */
#include "platform/Presenter.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

using namespace plat;

// Rectangles are left, top, right, bottom. 1920x1200 fits 1280x720 at a scale of 1.5, giving
// 1920x1080 with 60-pixel bars (top 60, bottom 1140). 1024x300 scales by 300/720 to about 533
// wide, centred from 245 to 778. A zero-sized area gives the empty rectangle.
TEST(LetterboxRect, FitsKeepingTheAspectAndCentres)
{
    EXPECT_EQ(LetterboxRect(1280, 720, 1280, 720), (SurfaceRect{0, 0, 1280, 720}));
    EXPECT_EQ(LetterboxRect(1920, 1080, 1280, 720), (SurfaceRect{0, 0, 1920, 1080}));
    EXPECT_EQ(LetterboxRect(1920, 1200, 1280, 720), (SurfaceRect{0, 60, 1920, 1140}));
    EXPECT_EQ(LetterboxRect(1024, 300, 1280, 720), (SurfaceRect{245, 0, 778, 300}));
    EXPECT_EQ(LetterboxRect(0, 300, 1280, 720), (SurfaceRect{}));
}

namespace {

struct PresentCase {
    const char* name;
    PixelFormat format;
    uint32_t red, green, blue, white;
};

// For each format, the stored values of pure red, green, blue and white; bgr32 keeps red in the
// low byte.
const PresentCase kCases[] = {
    {"565", kFormat565, 0xF800, 0x07E0, 0x001F, 0xFFFF},
    {"555", kFormat555, 0x7C00, 0x03E0, 0x001F, 0x7FFF},
    {"rgb32", kFormatRgb32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
    {"bgr32", kFormatBgr32, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF},
};

}  // namespace

class PresenterFormats : public testing::TestWithParam<PresentCase> {};

// A frame drawn into a surface of each format shows in a real window exactly, at 1:1.
TEST_P(PresenterFormats, ShowsTheSurfaceInTheWindow)
{
    const PresentCase& c = GetParam();
    std::string error;
    auto window = Window::Open("Torvanel", 64, 36, false, error);
    ASSERT_TRUE(window) << error;
    auto presenter = Presenter::Create(*window, 64, 36, c.format, error);
    ASSERT_TRUE(presenter) << error;

    Surface frame(64, 36, c.format);
    // Quadrants as left, top, right, bottom: red top-left, green top-right, blue bottom-left,
    // white bottom-right. The checks sample each outer corner.
    const SurfaceRect q[4] = {{0, 0, 32, 18}, {32, 0, 64, 18}, {0, 18, 32, 36}, {32, 18, 64, 36}};
    ASSERT_EQ(frame.Fill(&q[0], c.red), DD_OK);
    ASSERT_EQ(frame.Fill(&q[1], c.green), DD_OK);
    ASSERT_EQ(frame.Fill(&q[2], c.blue), DD_OK);
    ASSERT_EQ(frame.Fill(&q[3], c.white), DD_OK);
    ASSERT_TRUE(presenter->Present(frame));

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadBack(shown, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 36);
    // Forcing the top byte compares colour only, as 0xAARRGGBB.
    EXPECT_EQ(shown[0] | 0xFF000000u, 0xFFFF0000u);
    EXPECT_EQ(shown[63] | 0xFF000000u, 0xFF00FF00u);
    EXPECT_EQ(shown[35 * 64] | 0xFF000000u, 0xFF0000FFu);
    EXPECT_EQ(shown[35 * 64 + 63] | 0xFF000000u, 0xFFFFFFFFu);

    // A locked surface or one of another size is refused.
    Surface other(32, 36, c.format);
    EXPECT_FALSE(presenter->Present(other));
    LockedPixels lock;
    ASSERT_EQ(frame.Lock(lock), DD_OK);
    EXPECT_FALSE(presenter->Present(frame));
    frame.Unlock();
}

INSTANTIATE_TEST_SUITE_P(AllFormats, PresenterFormats, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PresentCase>& i) { return std::string(i.param.name); });

// A 16:9 frame in a square window fills 100 x 9 / 16 = 56.25 rows, centred.
TEST(Presenter, LetterboxesIntoAWindowOfAnotherShape)
{
    std::string error;
    auto window = Window::Open("Torvanel", 100, 100, false, error);
    ASSERT_TRUE(window) << error;
    auto presenter = Presenter::Create(*window, 16, 9, kFormatRgb32, error);
    ASSERT_TRUE(presenter) << error;
    Surface frame(16, 9, kFormatRgb32);
    ASSERT_EQ(frame.Fill(nullptr, 0x00FFFFFF), DD_OK);
    ASSERT_TRUE(presenter->Present(frame));
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(presenter->ReadBack(shown, w, h));
    ASSERT_EQ(w, 100);
    ASSERT_EQ(h, 100);
    // The picture fills (0, 21) .. (100, 77); bars above and below stay black.
    EXPECT_EQ(shown[10 * 100 + 50] & 0xFFFFFFu, 0u);
    EXPECT_EQ(shown[90 * 100 + 50] & 0xFFFFFFu, 0u);
    EXPECT_EQ(shown[50 * 100 + 50] & 0xFFFFFFu, 0xFFFFFFu);
    // The left column is picture too, so the frame fills the width edge to edge.
    EXPECT_EQ(shown[50 * 100 + 0] & 0xFFFFFFu, 0xFFFFFFu);
}

// Leaving full screen restores the 320-pixel-wide client area.
TEST(Window, SwitchesBetweenWindowedAndDesktopFullScreen)
{
    std::string error;
    auto window = Window::Open("Torvanel", 320, 180, false, error);
    ASSERT_TRUE(window) << error;
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->ClientSize().width, 320);
    EXPECT_EQ(window->ClientSize().height, 180);
    EXPECT_GE(window->RefreshRate(), 0);
    ASSERT_TRUE(window->SetFullScreen(true, 320, 180));
    EXPECT_TRUE(window->IsFullScreen());
    ASSERT_TRUE(window->SetFullScreen(false, 320, 180));
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->ClientSize().width, 320);
}
