// The main window on a desktop smaller than the game's screen: 1024 by 768 (the offscreen
// driver's own), the game's screen 1280 by 720.
#include "shell/LumoAppBase.h"

#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Lumo;

// Each case's expected size follows from keeping the 16:9 shape and rounding down. 1024 wide gives
// 1024 * 720 / 1280 = 576. 700 high gives 700 * 1280 / 720 = 1244.4, so 1244. 1279 by 720 gives a
// height of 719.4, so 719.
TEST(WindowSize, TheGamesSizeOrTheLargestOfItsShapeThatFits)
{
    const struct {
        int availableWidth, availableHeight, width, height;
    } cases[] = {
        {1920, 1080, 1280, 720},  // room enough: the game's own size
        {1280, 720, 1280, 720},
        {1024, 600, 1024, 576},  // narrow: the width decides
        {800, 600, 800, 450},
        {1366, 700, 1244, 700},  // low: the height decides, the width rounded down
        {1358, 702, 1248, 702},  // 1366 by 740 less a 30-pixel caption and 4-pixel borders
        {1280, 719, 1278, 719},
        {1279, 720, 1279, 719},
        {0, 0, 1280, 720},  // unknown area
    };
    for (const auto& c : cases) {
        int width = 0, height = 0;
        LumoAppBase::FitWindowSize(1280, 720, c.availableWidth, c.availableHeight, width, height);
        EXPECT_EQ(width, c.width) << c.availableWidth << "x" << c.availableHeight;
        EXPECT_EQ(height, c.height) << c.availableWidth << "x" << c.availableHeight;
        // A known area is never exceeded. The max with the game's own size covers only the 0 by 0
        // case, where the game's size is used.
        EXPECT_LE(width, std::max(c.availableWidth, 1280));
        EXPECT_LE(height, std::max(c.availableHeight, 720));
    }
}

namespace {

// Sets a 1024 by 768 work area under a windowed 1280 by 720 game. The window then has to shrink to
// 1024 by 576 and be placed so that it, frame included, stays on the work area.
class SmallDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        // Messages queued by earlier tests would otherwise be handled by this app.
        plat::ClearWindowMessages();
        plat::SetStandInWorkArea({0, 0, 1024, 768});
        app.mTitle = "fitted";
        app.mLogicalWidth = app.mGameWindowWidth = 1280;
        app.mLogicalHeight = app.mGameWindowHeight = 720;
        app.mIsWindowed = true;
        app.CreateMainWindow();
        ASSERT_TRUE(app.MainWindow());
        ASSERT_TRUE(app.GetDisplay()->IsInitialised());
        // Reads back the area the window placement works against.
        work = plat::DesktopWorkArea();
        ASSERT_EQ(work.width, 1024);
        ASSERT_EQ(work.height, 768);
        // The new window's own activation, queued when it opened, is taken first.
        app.HandleQueuedMessages(false);
    }
    void TearDown() override { plat::ClearWindowMessages(); }

    void ExpectWholeOnTheWorkArea(const char* when)
    {
        const plat::Window& window = *app.MainWindow();
        int x = 0, y = 0;
        window.Position(x, y);
        const plat::Size client = window.ClientSize();
        const plat::FrameMetrics frame = window.Frame();
        EXPECT_EQ(client.width, 1024) << when;
        EXPECT_EQ(client.height, 576) << when;
        // Position gives the client's corner, so the frame width and the caption are taken off to
        // reach the outer edges.
        EXPECT_GE(x - frame.frameX, work.x) << when;
        EXPECT_GE(y - frame.caption - frame.frameY, work.y) << when;
        EXPECT_LE(x + client.width + frame.frameX, work.x + work.width) << when;
        EXPECT_LE(y + client.height + frame.frameY, work.y + work.height) << when;
        // The game draws its own screen, shown scaled in the window.
        EXPECT_EQ(app.GetDisplay()->GetDrawWidth(), 1280) << when;
        EXPECT_EQ(app.GetDisplay()->GetDrawHeight(), 720) << when;
    }

    LumoAppBase app;
    plat::WorkArea work;
};

}  // namespace

TEST_F(SmallDesktop, TheWindowLiesWholeOnTheWorkAreaWhereverItWasBefore)
{
    ExpectWholeOnTheWorkArea("centred");
    const struct {
        int x, y;
    } preferred[] = {{5000, 5000}, {-50, -50}, {300, 100}};
    for (const auto& p : preferred) {
        app.mPreferredX = p.x;
        app.mPreferredY = p.y;
        app.SwitchScreenMode();  // re-created at the preferred place
        ExpectWholeOnTheWorkArea("moved");
    }
    // False switches to full screen and true back to a window, as the full-screen tests below
    // show.
    app.SwitchScreenMode(false);
    app.SwitchScreenMode(true);
    ExpectWholeOnTheWorkArea("back from full screen");
}

// The window shows 1280 by 720 at 1024 by 576, a factor of 1.25. 512,288 maps to 640,360. 1023,575
// maps to 1278.75,718.75, truncated to 1278,718. -8,580 lies outside the window and maps outside
// the screen, to -10,725, and the mapping still succeeds.
TEST_F(SmallDesktop, TheMouseMapsOntoTheLogicalScreenOnBothRoutes)
{
    ASSERT_TRUE(app.GetDisplay()->Draws3D());
    ASSERT_TRUE(app.GetDisplay()->GetD3D()->BeginDraw3D());  // the view of the first scene
    app.GetDisplay()->GetD3D()->EndSceneIfOpen();
    const struct {
        int x, y, logicalX, logicalY;
    } cases[] = {
        {0, 0, 0, 0}, {512, 288, 640, 360}, {1023, 575, 1278, 718}, {800, 400, 1000, 500}, {-8, 580, -10, 725},
    };
    // The same cases go through the 3D route and the software route.
    for (bool software : {false, true}) {
        app.GetDisplay()->Set3DEnabled(!software);
        for (const auto& c : cases) {
            int x = c.x, y = c.y;
            EXPECT_TRUE(app.MapWindowToLogical(x, y));
            // The window-to-logical step and the widget manager's own mapping together have to
            // land on the logical point.
            app.GetWidgetManager()->MapMousePosition(x, y);
            EXPECT_EQ(x, c.logicalX) << software << " " << c.x;
            EXPECT_EQ(y, c.logicalY) << software << " " << c.y;
        }
    }
    // Restores the 3D route for the rest of the fixture.
    app.GetDisplay()->Set3DEnabled(true);
}

TEST_F(SmallDesktop, ADemoRecordsTheMouseOnTheLogicalScreen)
{
    ASSERT_TRUE(app.GetDisplay()->GetD3D()->BeginDraw3D());
    app.GetDisplay()->GetD3D()->EndSceneIfOpen();
    app.mDemoRecording = true;
    // WindowProc queues the click, and HandleQueuedMessages handles it while recording is on.
    app.WindowProc({app.MainWindow()->Id(), plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakeLParam(800, 400)});
    app.HandleQueuedMessages(false);
    app.mDemoRecording = false;

    DemoStream playback;
    // The recorded bytes are copied into a new stream and read back the way playback reads them.
    playback.mDemoData.SetData(app.mDemo.mDemoData.GetData(), app.mDemo.mDemoData.GetDataLength());
    DemoCommand command;
    ASSERT_TRUE(playback.NextDueCommand(app.mUpdateCount, command));
    // The click at 800,400 in the window is stored as 1000,500, its point on the logical screen.
    EXPECT_EQ(command.x, 1000);
    EXPECT_EQ(command.y, 500);
}

TEST_F(SmallDesktop, FullScreenShowsTheWholeScreenLetterboxedWithTheMouseMapped)
{
    app.SwitchScreenMode(false);
    ASSERT_TRUE(app.MainWindow()->IsFullScreen());
    const plat::Size client = app.MainWindow()->ClientSize();
    ASSERT_EQ(client.width, 1024);
    ASSERT_EQ(client.height, 768);
    DDInterface& display = *app.GetDisplay();
    ASSERT_TRUE(display.Draws3D());
    // The logical screen filled to its bottom-right corner, shown as 1024 by 576 in the middle.
    Graphics g(display.GetScreenImage());
    g.SetColor(Color(255, 0, 0));
    g.FillRect(0, 0, 1280, 720);
    // Redraw presents the frame, and ReadPresented reads that presented frame back.
    ASSERT_TRUE(display.Redraw(nullptr)) << display.GetErrorText();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(display.ReadPresented(pixels, width, height));
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    const struct {
        int x, y;
        bool red;
    } points[] = {{512, 50, false}, {2, 98, true}, {1021, 669, true}, {900, 600, true}, {512, 384, true}, {512, 720, false}};
    for (const auto& p : points)
        EXPECT_EQ((pixels[size_t(p.y) * 1024 + size_t(p.x)] & 0xFFFFFF) == 0xFF0000, p.red) << p.x << "," << p.y;

    const struct {
        int x, y, logicalX, logicalY;
    } cases[] = {{0, 96, 0, 0}, {512, 384, 640, 360}, {1023, 671, 1278, 718}, {900, 600, 1125, 630}};
    for (bool software : {false, true}) {
        display.Set3DEnabled(!software);
        for (const auto& c : cases) {
            int x = c.x, y = c.y;
            EXPECT_TRUE(app.MapWindowToLogical(x, y));
            app.GetWidgetManager()->MapMousePosition(x, y);
            EXPECT_EQ(x, c.logicalX) << software << " " << c.x << "," << c.y;
            EXPECT_EQ(y, c.logicalY) << software << " " << c.x << "," << c.y;
        }
    }
    display.Set3DEnabled(true);
    // A widget at the screen's far corner is within the manager's reach.
    EXPECT_EQ(app.GetWidgetManager()->mWidth, 1280);
    EXPECT_EQ(app.GetWidgetManager()->mHeight, 720);
}

TEST_F(SmallDesktop, FullScreenCountsTheBarsAsInsideTheWindow)
{
    app.SwitchScreenMode(false);
    ASSERT_TRUE(app.MainWindow()->IsFullScreen());
    const uint32_t id = app.MainWindow()->Id();
    SDL_Event enter{};
    enter.type = SDL_WINDOWEVENT;
    enter.window.windowID = id;
    enter.window.event = SDL_WINDOWEVENT_ENTER;
    SDL_PushEvent(&enter);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    motion.motion.x = 512;
    // Row 740 is inside the 768-row window but beyond the picture, which ends at row 671.
    motion.motion.y = 740;  // the bar below the picture: below the game's 720 rows
    SDL_PushEvent(&motion);
    plat::WindowMessage drained;
    // Empties the platform's message queue, so the timer below is the message handled.
    while (plat::PeekWindowMessage(drained)) {
    }
    app.mInMainLoop = true;
    // Starting from false means only the timer's handling can have set the flag.
    app.mMouseInWindow = false;
    app.WindowProc({id, plat::WM_TIMER, 100, 0});
    app.HandleQueuedMessages(false);
    app.mInMainLoop = false;
    EXPECT_TRUE(app.mMouseInWindow);
}
