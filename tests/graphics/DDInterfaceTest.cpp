// The display: result codes, window fit, set-up per pixel format, presenting a drawn frame
// into a real window, and the software cursor drawn over it.
#include "DisplayFixture.h"

#include "graphics/Color.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

using namespace Lumo;
using testsupport::DisplayFixture;

TEST(DDInterface, ResultCodesHaveTheirNames)
{
    const char* names[] = {"RESULT_OK", "RESULT_FAIL", "RESULT_DD_CREATE_FAIL", "RESULT_SURFACE_FAIL",
                           "RESULT_EXCLUSIVE_FAIL", "RESULT_DISPCHANGE_FAIL", "RESULT_INVALID_COLORDEPTH"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(DDInterface::ResultToString(i), names[i]);
    EXPECT_EQ(DDInterface::ResultToString(7), "RESULT_UNKNOWN");
    EXPECT_EQ(DDInterface::ResultToString(-1), "RESULT_UNKNOWN");
}

// FitWindow stores the limits it is given in gMaxWindowWidth and gMaxWindowHeight and the largest
// 16:9 size inside them in gFittedWindowWidth and gFittedWindowHeight; for 1279 x 1000 the width
// is kept and the height is 1279 x 9 / 16 = 719.4, truncated to 719.
TEST(DDInterface, FitsTheLargest16By9Window)
{
    struct Case {
        int maxW, maxH, w, h;
    } cases[] = {
        {1920, 1080, 1920, 1080},  // exactly 16:9 is fitted, not left at the old size
        {1920, 1200, 1920, 1080},  // narrower: width kept
        {2560, 1080, 1920, 1080},  // wider: height kept
        {1279, 1000, 1279, 719},
    };
    for (const Case& c : cases) {
        // Zeroing the fitted globals first means a size left over from the previous case cannot
        // satisfy the checks.
        gFittedWindowWidth = gFittedWindowHeight = 0;
        DDInterface::FitWindow(c.maxW, c.maxH);
        EXPECT_EQ(gMaxWindowWidth, c.maxW);
        EXPECT_EQ(gMaxWindowHeight, c.maxH);
        EXPECT_EQ(gFittedWindowWidth, c.w) << c.maxW << "x" << c.maxH;
        EXPECT_EQ(gFittedWindowHeight, c.h) << c.maxW << "x" << c.maxH;
    }
}

// UsableRefreshRate clamps the reported rate into 60..100 and raises the unreliable flag only when
// it had to clamp: 0 and 59 become 60, 120 becomes 100, and 60, 75 and 100 pass unchanged.
TEST(DDInterface, RefreshRateIsKeptBetween60And100Hz)
{
    struct Case {
        int reported, used;
        bool unreliable;
    } cases[] = {{0, 60, true}, {59, 60, true}, {60, 60, false}, {75, 75, false}, {100, 100, false}, {120, 100, true}};
    for (const Case& c : cases) {
        // The flag starts false, so for in-range rates the check shows only that the call did not
        // set it to true.
        bool unreliable = false;
        EXPECT_EQ(DDInterface::UsableRefreshRate(c.reported, unreliable), c.used) << c.reported;
        EXPECT_EQ(unreliable, c.unreliable) << c.reported;
    }
}

// Full screen makes the window cover the desktop, and the fitted width follows the desktop, yet
// the host's logical size and the draw surface stay at 1280 x 720.
TEST(DDInterface, FullScreenCoversTheDesktopAndDrawsTheLogicalScreen)
{
    testsupport::TestDisplayHost host;
    std::string error;
    auto window = plat::Window::Open("Torvanel", 64, 36, false, error);
    ASSERT_TRUE(window) << error;
    DDInterface display(&host);
    host.display = &display;
    display.SetPrimaryFormat(plat::kFormat565);
    ASSERT_EQ(display.Init(window.get(), false), DDInterface::RESULT_OK) << display.GetErrorText();
    const plat::Size desktop = plat::DesktopSize();
    EXPECT_TRUE(window->IsFullScreen());
    EXPECT_FALSE(display.IsWindowed());
    EXPECT_EQ(window->ClientSize().width, desktop.width);
    EXPECT_EQ(window->ClientSize().height, desktop.height);
    // The host's size is expected to be 1280 x 720 after full-screen set-up, not the 64 x 36 the
    // window was opened with.
    EXPECT_EQ(host.mWidth, 1280);
    EXPECT_EQ(host.mHeight, 720);
    EXPECT_EQ(gFittedWindowWidth, desktop.width);
    EXPECT_EQ(display.GetDrawWidth(), 1280);
    EXPECT_EQ(display.GetScreenImage()->GetWidth(), 1280);
    display.GetScreenImage()->FillRect(Rect(0, 0, 1280, 720), Color(0, 0, 255), 0);
    EXPECT_TRUE(display.Redraw(nullptr)) << display.GetErrorText();
    // Back to a window: the second set-up counts too.
    host.mWidth = 64;
    host.mHeight = 36;
    ASSERT_EQ(display.Init(window.get(), true), DDInterface::RESULT_OK) << display.GetErrorText();
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(display.GetInitCount(), 2);
    EXPECT_EQ(display.GetScreenImage()->GetWidth(), 64);
}

namespace {

// Each case pairs a pixel format with the channel layout the display should report: rgbOrder is
// compared with gDisplayRgbOrder, and redShift and greenBits with the display's fields; BGR puts
// red at shift 0.
struct FormatCase {
    const char* name;
    plat::PixelFormat format;
    bool rgbOrder;
    uint32_t redShift, greenBits;
};

const FormatCase kFormats[] = {
    {"565", plat::kFormat565, true, 11, 6},
    {"555", plat::kFormat555, true, 10, 5},
    {"rgb32", plat::kFormatRgb32, true, 16, 8},
    {"bgr32", plat::kFormatBgr32, false, 0, 8},
};

// An empty parameterised fixture, so SetsUpAndPresentsADrawnFrame runs once for each entry of
// kFormats.
class DisplayFormats : public testing::TestWithParam<FormatCase> {};

}  // namespace

TEST_P(DisplayFormats, SetsUpAndPresentsADrawnFrame)
{
    const FormatCase& c = GetParam();
    DisplayFixture f(c.format);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    DDInterface& d = *f.display;
    EXPECT_TRUE(d.IsInitialised());
    EXPECT_EQ(d.GetInitCount(), 1);
    EXPECT_EQ(d.mBitsPerPixel, c.format.bitCount);
    EXPECT_EQ(d.mRedShift, c.redShift);
    EXPECT_EQ(d.mGreenBits, c.greenBits);
    EXPECT_EQ(gDisplayRgbOrder.load(), c.rgbOrder);
    EXPECT_GE(d.GetRefreshRate(), 60);
    EXPECT_LE(d.GetRefreshRate(), 100);
    // Frame time is integer division, so at 60 Hz it is 1000 / 60 = 16 milliseconds.
    EXPECT_EQ(d.GetFrameMilliseconds(), 1000 / d.GetRefreshRate());
    EXPECT_EQ(f.host.mPresentationRect, Rect(0, 0, 64, 36));

    DDImage* screen = d.GetScreenImage();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetWidth(), 64);
    EXPECT_EQ(screen->GetHeight(), 36);
    // Left half opaque white, right half red; drawn by the surface kernels.
    screen->FillRect(Rect(0, 0, 64, 36), Color(255, 0, 0), 0);
    screen->FillRect(Rect(0, 0, 32, 36), Color(255, 255, 255), 0);
    ASSERT_TRUE(d.Redraw(nullptr)) << d.GetErrorText();

    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    // ReadPresented hands back what reached the window, not the draw surface, together with its
    // width and height.
    ASSERT_TRUE(d.ReadPresented(shown, w, h));
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 36);
    // 16 bits store the channel maxima; 32 bits store 0xFE (the opaque fill adds no M).
    const uint32_t full = c.format.bitCount == 16 ? 0xFF : 0xFE;
    // Alpha is masked off, so only the colour channels are compared; pixel (3, 5) lies in the
    // white half and (60, 30) in the red half.
    EXPECT_EQ(shown[5 * 64 + 3] & 0xFFFFFF, full << 16 | full << 8 | full);
    EXPECT_EQ(shown[30 * 64 + 60] & 0xFFFFFF, full << 16);
}

INSTANTIATE_TEST_SUITE_P(AllFormats, DisplayFormats, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<FormatCase>& i) { return std::string(i.param.name); });

// The host reports a 24-bit desktop, a depth for which neither a 16-bit nor a 32-bit format
// applies.
TEST(DDInterface, RefusesAColourDepthWithoutA16Or32BitFormat)
{
    // A window keeps the desktop's depth and reports it; full screen fails its primary.
    struct Case {
        bool windowed;
        int result;
        const char* text;
    } cases[] = {
        {true, DDInterface::RESULT_INVALID_COLORDEPTH, "CreateSurface Windowed Primary: DDERR_INVALIDPIXELFORMAT"},
        {false, DDInterface::RESULT_SURFACE_FAIL, "CreateSurface FullScreen Primary: DDERR_INVALIDPIXELFORMAT"},
    };
    for (const Case& c : cases) {
        testsupport::TestDisplayHost host;
        host.mWidth = 64;
        host.mHeight = 36;
        host.mColorDepth = 24;
        std::string error;
        auto window = plat::Window::Open("Torvanel", 64, 36, false, error);
        ASSERT_TRUE(window) << error;
        DDInterface display(&host);
        host.display = &display;
        EXPECT_EQ(display.Init(window.get(), c.windowed), c.result) << c.windowed;
        EXPECT_EQ(display.GetErrorText(), c.text);
        EXPECT_FALSE(display.IsInitialised());
        // With set-up failed the display is not initialised, and Redraw has nothing to present, so
        // it returns false.
        EXPECT_FALSE(display.Redraw(nullptr));
        // Without a primary no surface can be made either.
        std::shared_ptr<plat::Surface> surface;
        // CreateSurface reports the same pixel-format error and leaves the output pointer null.
        EXPECT_EQ(display.CreateSurface({4, 4, false}, surface), plat::DDERR_INVALIDPIXELFORMAT);
        EXPECT_EQ(surface, nullptr);
    }
}

TEST(DDInterface, FailedPresentNamesTheRedrawOperation)
{
    // Full screen flips when it draws the software cursor itself, and copies otherwise.
    struct Case {
        bool windowed, customCursors, inPopup;
        const char* text;
    } cases[] = {
        {true, true, false, "Redraw Windowed: DDERR_SURFACEBUSY"},
        {false, true, false, "Redraw FullScreen Flip: DDERR_SURFACEBUSY"},
        {false, true, true, "Redraw FullScreen Blt: DDERR_SURFACEBUSY"},
        {false, false, false, "Redraw FullScreen Blt: DDERR_SURFACEBUSY"},
    };
    for (const Case& c : cases) {
        // The callback sets the host's cursor and popup flags, which pick between the flip and the
        // blit in a full-screen present.
        DisplayFixture f(plat::kFormat565, 64, 36, false, [&](testsupport::TestDisplayHost& host) {
            host.mCustomCursors = c.customCursors;
            host.mInPopup = c.inPopup;
        });
        DDInterface& display = *f.display;
        // Full-screen cases set the display up again with windowed false and turn 3-D off, so the
        // present takes the flip or blit path named in the expected text.
        if (!c.windowed) {
            ASSERT_EQ(display.Init(f.window.get(), false), DDInterface::RESULT_OK) << display.GetErrorText();
            display.Set3DEnabled(false);
        }
        ASSERT_EQ(f.result, DDInterface::RESULT_OK) << display.GetErrorText();
        // A frame still locked for drawing cannot be presented.
        ASSERT_TRUE(display.GetScreenImage()->LockSurface());
        EXPECT_FALSE(display.Redraw(nullptr));
        EXPECT_EQ(display.GetErrorText(), c.text);
        display.GetScreenImage()->UnlockSurface();
        // Once the lock is released the same present succeeds, which shows the failure came only
        // from the held lock.
        EXPECT_TRUE(display.Redraw(nullptr)) << display.GetErrorText();
    }
}

TEST(DDInterface, ThreeDTurnedOffByChoiceStaysOffThroughSetUpsAndAPassingCapabilityTest)
{
    // A host whose passing capability test switches 3-D on by itself.
    DisplayFixture f(plat::kFormatRgb32, 64, 36, true, [](testsupport::TestDisplayHost& host) {
        // mWant3DTest asks for the capability test, and mAutoEnable3D makes a passing test switch
        // 3-D on without being asked.
        host.mWant3DTest = true;
        host.mAutoEnable3D = true;
    });
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    ASSERT_TRUE(f.display->Is3DEnabled());

    // The setting says no before the first set-up, as the application reads it.
    f.display = std::make_unique<DDInterface>(&f.host);
    f.host.display = f.display.get();
    f.display->SetPrimaryFormat(plat::kFormatRgb32);
    // Turning 3-D off before Init stands for the saved choice; both set-ups in the loop must keep
    // it off, even though the capability test passes.
    f.display->Set3DEnabled(false);
    for (int setUp = 0; setUp < 2; ++setUp) {
        ASSERT_EQ(f.display->Init(f.window.get(), true), DDInterface::RESULT_OK) << f.display->GetErrorText();
        EXPECT_FALSE(f.display->Is3DEnabled()) << setUp;
        EXPECT_FALSE(f.display->Draws3D()) << setUp;
        EXPECT_FALSE(f.display->GetScreenImage()->IsD3DTarget()) << setUp;
    }
}

TEST(DDInterface, CursorIsDrawnOverThePresentedFrameOnly)
{
    DisplayFixture f(plat::kFormatRgb32);
    ASSERT_EQ(f.result, DDInterface::RESULT_OK) << f.display->GetErrorText();
    DDInterface& d = *f.display;
    MemoryImage cursor(&f.host);
    const std::vector<uint32_t> blue(16, 0xFF0000FF);
    cursor.SetPixels(blue.data(), 4, 4, true);
    // Setting the cursor image returns true when the image changes and false when the same image
    // is set again.
    EXPECT_TRUE(d.SetCursorImage(&cursor));
    EXPECT_FALSE(d.SetCursorImage(&cursor));

    DDImage* screen = d.GetScreenImage();
    screen->FillRect(Rect(0, 0, 64, 36), Color(0, 0, 0), 0);
    d.SetCursorPos(20, 10);  // the cursor covers x 18..21, y 8..11
    ASSERT_TRUE(d.Redraw(nullptr));
    std::vector<uint32_t> shown;
    int w = 0, h = 0;
    ASSERT_TRUE(d.ReadPresented(shown, w, h));
    // The four checks take two opposite corners of the 4 x 4 cursor and the pixels just below and
    // just left of it, so the drawn square has exactly that extent.
    EXPECT_EQ(shown[8 * 64 + 18] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown[11 * 64 + 21] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown[12 * 64 + 21] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[8 * 64 + 17] & 0xFFFFFF, 0u);
    // The frame itself does not hold the cursor.
    EXPECT_EQ(d.GetDrawSurface()->PixelAt(18, 8), 0u);

    // A partial present elsewhere still takes the cursor away from its old place.
    d.SetCursorPos(50, 30);
    const Rect part(0, 30, 10, 6);
    // The redrawn part covers rows 30 to 35 of columns 0 to 9, yet the cursor shows at (50, 30)
    // and its old place at (18, 8) is cleared.
    ASSERT_TRUE(d.Redraw(&part));
    ASSERT_TRUE(d.ReadPresented(shown, w, h));
    EXPECT_EQ(shown[8 * 64 + 18] & 0xFFFFFF, 0u);
    EXPECT_EQ(shown[30 * 64 + 50] & 0xFFFFFF, 0x0000FFu);
    // Near the edge the cursor is cut at the presentation rectangle.
    d.SetCursorPos(63, 35);
    // At (63, 35) part of the cursor would lie beyond the 64 x 36 frame; the corner pixel is still
    // blue and the cursor is gone from (50, 30).
    ASSERT_TRUE(d.Redraw(nullptr));
    ASSERT_TRUE(d.ReadPresented(shown, w, h));
    EXPECT_EQ(shown[35 * 64 + 63] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(shown[30 * 64 + 50] & 0xFFFFFF, 0u);
}
