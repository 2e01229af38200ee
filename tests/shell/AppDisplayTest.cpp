#include "shell/LumoAppBase.h"

#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/WindowMessages.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "support/Waiting.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Lumo;

namespace {

// The application with its window and display, 320 by 200, under the offscreen driver.
class WithDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        plat::ClearWindowMessages();
        app.mTitle = "display";
        app.mLogicalWidth = app.mGameWindowWidth = 320;
        app.mLogicalHeight = app.mGameWindowHeight = 200;
        app.CreateMainWindow();
        ASSERT_TRUE(app.GetDisplay());
        ASSERT_TRUE(app.GetDisplay()->IsInitialised());
        // The new window's own activation, queued when it opened, is taken first.
        app.HandleQueuedMessages(false);
    }
    void TearDown() override { plat::ClearWindowMessages(); }

    LumoAppBase app;
};

class Block : public Widget {
public:
    void Draw(Graphics* g) override
    {
        g->SetColor(Color(255, 0, 0));
        g->FillRect(0, 0, mWidth, mHeight);
        ++draws;
    }
    int draws = 0;
};

class Doomed : public Widget {
public:
    explicit Doomed(int& deletions) : mDeletions(deletions) {}
    ~Doomed() override { ++mDeletions; }

private:
    int& mDeletions;
};

}  // namespace

TEST_F(WithDisplay, ADirtyWidgetIsPaintedAndPresentedInTheWindow)
{
    // The frames' times are the test's own: the clock stands still between the two frames.
    plat::VirtualClock clock(plat::TickMs());
    clock.Install();
    Block* block = new Block;
    block->Resize(10, 20, 30, 40);
    app.GetWidgetManager()->AddWidget(block);
    app.mDrawPending = true;
    ASSERT_TRUE(app.DrawFrame());
    EXPECT_EQ(block->draws, 1);
    EXPECT_EQ(app.mPresentCount, 1);

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(app.GetDisplay()->ReadPresented(pixels, width, height));
    ASSERT_EQ(width, 320);
    // Drawn through the 3-D route, whose device blends an opaque colour exactly.
    EXPECT_EQ(pixels[size_t(30 * width + 20)] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(pixels[size_t(5 * width + 5)] & 0xFFFFFF, 0u);

    // Nothing changed and less than a second passed: nothing is presented.
    clock.AdvanceMs(999);
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_EQ(app.mPresentCount, 1);
    app.GetWidgetManager()->RemoveWidget(block);
    delete block;
}

TEST_F(WithDisplay, SharedImagesAreKeyedWithoutCaseAndPurgedAtTheNextUpdate)
{
    bool created = false;
    {
        SharedImageHandle first = app.AcquireSharedImage("!Canvas", "", &created);
        EXPECT_TRUE(created);
        ASSERT_NE(first.GetDDImage(), nullptr);
        SharedImageHandle second = app.AcquireSharedImage("!CANVAS", "", &created);
        EXPECT_FALSE(created);
        EXPECT_EQ(second.GetDDImage(), first.GetDDImage());
        EXPECT_EQ(first.mShared->mRefCount, 2);
    }
    EXPECT_EQ(app.SharedImageCount(), 1u);  // released, but deleted only by the update
    app.UpdateTick();
    EXPECT_EQ(app.SharedImageCount(), 0u);

    // A file that cannot be read leaves the slot empty.
    SharedImageHandle missing = app.AcquireSharedImage("images/none_such.png", "", &created);
    EXPECT_TRUE(created);
    EXPECT_EQ(missing.GetDDImage(), nullptr);
}

// The loading thread acquires while the main thread's update purges: a handle's slot stays
// in the table for as long as the handle holds it.
TEST(SharedImages, APurgeRacingAnAcquireNeverErasesAHeldSlot)
{
    LumoAppBase app;
    std::atomic<bool> stop{false};
    std::thread purger([&] {
        while (!stop) {
            gSharedImagesDirty = true;
            app.PurgeUnusedSharedImages();
        }
    });
    int erasedUnderAHandle = 0;
    for (int i = 0; i < 20000; ++i) {
        SharedImageHandle handle = app.AcquireSharedImage("", "race", nullptr);
        if (app.SharedImageCount() != 1) ++erasedUnderAHandle;
    }
    stop = true;
    purger.join();
    EXPECT_EQ(erasedUnderAHandle, 0);
}

TEST_F(WithDisplay, ARegionCopyHoldsTheSourceRectangleInANewImage)
{
    // Pixel i is grey 16 i + 8: drawing may round a level down, never into the next pixel's.
    MemoryImage source;
    uint32_t pixels[4 * 3];
    for (uint32_t i = 0; i < 12; ++i) pixels[i] = 0xFF000000u | ((i * 16 + 8) * 0x10101u);
    source.SetPixels(pixels, 4, 3, true);
    const auto sourceIndices = [](DDImage& image) {
        std::vector<int> indices;
        const uint32_t* p = image.GetPixels();
        for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i) indices.push_back(int(p[i] & 0xFF) / 16);
        return indices;
    };

    std::unique_ptr<DDImage> part(app.CopyImageRegion(&source, Rect(1, 1, 2, 2)));
    ASSERT_EQ(part->GetWidth(), 2);
    ASSERT_EQ(part->GetHeight(), 2);
    EXPECT_EQ(sourceIndices(*part), (std::vector<int>{5, 6, 9, 10}));

    std::unique_ptr<DDImage> whole(app.WrapImageForSet(&source));
    ASSERT_EQ(whole->GetWidth(), 4);
    ASSERT_EQ(whole->GetHeight(), 3);
    EXPECT_EQ(sourceIndices(*whole), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(WithDisplay, DeferredWidgetsLiveUntilTheirOwnLoopDepthFlushes)
{
    int deletions = 0;
    app.mLoopDepth = 1;
    app.DeferWidgetDelete(new Doomed(deletions));  // given up by an outer step
    app.mLoopDepth = 2;                             // a modal dialog's nested step
    app.DeferWidgetDelete(new Doomed(deletions));
    app.FlushDeferredDeletes();
    EXPECT_EQ(deletions, 1);
    app.mLoopDepth = 1;
    app.FlushDeferredDeletes();
    EXPECT_EQ(deletions, 2);
}

TEST_F(WithDisplay, SwitchingToTheModeInForceKeepsTheWindowForceRecreatesIt)
{
    plat::Window* before = app.MainWindow();
    const int inits = app.GetDisplay()->GetInitCount();
    // The mode in force with 3-D already on: nothing to set up again.
    app.SwitchScreenMode(true);
    EXPECT_EQ(app.MainWindow(), before);
    EXPECT_EQ(app.GetDisplay()->GetInitCount(), inits);
    app.SwitchScreenMode();
    EXPECT_NE(app.MainWindow(), nullptr);
    EXPECT_GT(app.GetDisplay()->GetInitCount(), inits);
    EXPECT_TRUE(app.mWindowedNow);
}

TEST_F(WithDisplay, CustomCursorImagesAreUsedWhenSwitchedOnAndAlwaysForNumber12)
{
    DDImage arrow(app.GetDisplay());
    DDImage crosshair(app.GetDisplay());
    app.mCursorImages[0] = &arrow;
    app.mCursorImages[12] = &crosshair;
    // Setting the image the display already shows changes nothing.
    const auto cursorIs = [this](Image* image) {
        if (!app.GetDisplay()->SetCursorImage(image)) return true;
        app.ApplyCursor();
        return false;
    };
    app.mMouseInWindow = true;
    app.SelectCursor(0);
    EXPECT_TRUE(app.mSystemCursorInUse);  // custom cursors are off
    EXPECT_EQ(plat::CurrentSystemCursor(), plat::SystemCursor::Arrow);
    app.SelectCursor(12);
    EXPECT_FALSE(app.mSystemCursorInUse);
    EXPECT_TRUE(cursorIs(&crosshair));
    EXPECT_EQ(plat::CurrentSystemCursor(), plat::SystemCursor::Hidden);
    app.SetCustomCursorsEnabled(true);
    app.SelectCursor(0);
    EXPECT_TRUE(cursorIs(&arrow));
    EXPECT_TRUE(app.mForcePresent);
    app.SelectCursor(3);  // no image for the text cursor: the system's
    EXPECT_TRUE(app.mSystemCursorInUse);
    EXPECT_EQ(plat::CurrentSystemCursor(), plat::SystemCursor::IBeam);
    EXPECT_TRUE(cursorIs(nullptr));
    app.mMouseInWindow = false;  // outside the window: the arrow, no software cursor
    app.SelectCursor(12);
    EXPECT_EQ(plat::CurrentSystemCursor(), plat::SystemCursor::Arrow);
    EXPECT_TRUE(cursorIs(nullptr));
    app.mCursorImages[0] = app.mCursorImages[12] = nullptr;
}

TEST_F(WithDisplay, TheCursorThreadHasAMovedSoftwareCursorPresentedWithoutWaitingForAChange)
{
    const auto moveMouse = [this](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = app.MainWindow()->Id();
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        plat::WindowMessage message;
        while (plat::PeekWindowMessage(message)) {
        }
    };
    const auto drawnAt = [this](int x, int y) {
        int drawnX = -1, drawnY = -1;
        app.GetDisplay()->GetDrawnCursorPos(drawnX, drawnY);
        return drawnX == x && drawnY == y;
    };
    app.mNextDrawTime = plat::TickMs() - 1000;  // no draw is near
    app.mForcePresent = false;
    app.StartCursorThread();

    // The system's cursor moves by itself: nothing to present.
    moveMouse(40, 30);
    plat::SleepMs(60);
    EXPECT_FALSE(app.mForcePresent);

    DDImage crosshair(app.GetDisplay());
    crosshair.Create(8, 8);
    app.mCursorImages[12] = &crosshair;
    app.mMouseInWindow = true;
    app.SelectCursor(12);
    ASSERT_FALSE(app.mSystemCursorInUse);
    // The thread asks for the software cursor at the place it has not been drawn yet. Once
    // a present has drawn it there, the thread has nothing older left to report.
    ASSERT_TRUE(waiting::Until([&] {
        if (app.mForcePresent) app.DrawFrame();
        return drawnAt(40, 30);
    }));
    app.mNextDrawTime = plat::TickMs() - 1000;
    app.mForcePresent = false;
    moveMouse(90, 70);
    EXPECT_TRUE(waiting::Until([&] { return app.mForcePresent.load(); }));

    // Nothing on the screen changed and the last present is recent, yet the frame is shown
    // with the cursor at its new place.
    app.mLastBlitTime = app.mNextDrawTime = plat::TickMs();
    EXPECT_TRUE(app.DrawFrame());
    int x = 0, y = 0;
    app.GetDisplay()->GetDrawnCursorPos(x, y);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 70);

    app.mShutdown = true;
    EXPECT_TRUE(waiting::Until([&] { return !app.mCursorPollerActive; }));
    app.SelectCursor(0);
    app.mCursorImages[12] = nullptr;
}

TEST_F(WithDisplay, HidingSilencesTheMusic)
{
    app.HideAndSilence();
    EXPECT_TRUE(app.mHidden);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.0);
}

namespace {

class Clickable : public Widget {
public:
    using Widget::MouseDown;
    using Widget::MouseUp;
    void MouseDown(int x, int y, int clickCount) override { downs.push_back({x, y, clickCount}); }
    void KeyChar(char c) override { typed += c; }
    struct Down {
        int x, y, clicks;
    };
    std::vector<Down> downs;
    std::string typed;
};

}  // namespace

TEST_F(WithDisplay, QueuedInputReachesTheWidgetUnderTheMouseOnePerStep)
{
    Clickable* target = new Clickable;
    target->Resize(100, 50, 60, 40);
    target->mWantsFocus = true;
    app.GetWidgetManager()->AddWidget(target);
    // The view of this 320 by 200 screen, as its first 3-D scene sets it.
    gViewHeight = 200.0f;
    gViewScale = 1.0f;
    const uint32_t window = app.MainWindow()->Id();
    app.WindowProc({window, plat::WM_MOUSEMOVE, 0, plat::MakeLParam(110, 60)});
    app.WindowProc({window, plat::WM_RBUTTONDBLCLK, 0, plat::MakeLParam(110, 60)});
    app.WindowProc({window, plat::WM_CHAR, 0xE6, 1});
    EXPECT_EQ(app.QueuedMessageCount(), 3u);
    bool updated;
    app.mLoopState = 0;
    app.RunLoopStep(&updated);
    EXPECT_EQ(app.QueuedMessageCount(), 2u);  // one message per step
    EXPECT_TRUE(target->downs.empty());
    app.mLoopState = 0;
    app.RunLoopStep(&updated);
    ASSERT_EQ(target->downs.size(), 1u);
    EXPECT_EQ(target->downs[0].x, 10);
    EXPECT_EQ(target->downs[0].y, 10);
    EXPECT_EQ(target->downs[0].clicks, -2);
    app.GetWidgetManager()->SetFocus(target);
    app.mLoopState = 0;
    app.RunLoopStep(&updated);
    EXPECT_EQ(target->typed, "\xE6");
    app.GetWidgetManager()->RemoveWidget(target);
    delete target;
}

TEST_F(WithDisplay, ALostDisplayIsRecoveredOncePerSecondWithoutFocusAndAtOnceWithIt)
{
    plat::VirtualClock clock(100000);
    clock.Install();
    DDInterface* display = app.GetDisplay();
    const auto loseDisplay = [&] {
        app.GetWidgetManager()->mImage = nullptr;
        display->Cleanup();
    };
    app.mHasFocus = false;
    loseDisplay();
    const int inits = display->GetInitCount();
    g3DTargetFailed = true;
    app.RequestRedraw();  // fails; the first attempt to recover runs at once
    EXPECT_TRUE(app.mRecovering);
    EXPECT_FALSE(g3DTargetFailed);  // a lost display is no sign against the 3-D route
    EXPECT_EQ(display->GetInitCount(), inits + 1);
    ASSERT_TRUE(display->IsInitialised());
    EXPECT_EQ(app.GetWidgetManager()->mImage, display->GetScreenImage());

    loseDisplay();
    clock.AdvanceMs(500);
    app.RequestRedraw();  // within the second: no new attempt
    EXPECT_EQ(display->GetInitCount(), inits + 1);
    clock.AdvanceMs(501);
    app.RequestRedraw();
    EXPECT_EQ(display->GetInitCount(), inits + 2);

    app.mHasFocus = true;  // with the focus every failed present tries again
    loseDisplay();
    app.RequestRedraw();
    EXPECT_EQ(display->GetInitCount(), inits + 3);

    // The next draw only presents, which works again and ends the recovery.
    app.mDrawPending = true;
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_FALSE(app.mRecovering);
    EXPECT_FALSE(app.mDrawPending);
}

TEST_F(WithDisplay, ARecoveredDisplayIsRecordedInTheDemo)
{
    app.mDemoRecording = true;
    ASSERT_EQ(app.mDemo.mDemoData.GetDataLength(), 0u);
    app.GetWidgetManager()->mImage = nullptr;
    app.GetDisplay()->Cleanup();
    app.mHasFocus = true;
    app.RequestRedraw();  // the present fails and the display is made again
    ASSERT_TRUE(app.GetDisplay()->IsInitialised());

    app.mDemoRecording = false;
    app.mDemoPlayback = true;
    app.mDemo.mDemoData.RewindRead();
    bool windowed = false;
    int rate = -1;
    app.mDemo.ReplayDisplay(0, windowed, rate);
    EXPECT_TRUE(windowed);
    EXPECT_EQ(rate, app.mRefreshRate);
}

TEST_F(WithDisplay, TheDisplayOptionRecreatesTheScreenImage)
{
    app.SetDisplayOption(false);
    EXPECT_FALSE(app.mDisplayOption);
    EXPECT_NE(app.GetDisplay()->GetScreenImage(), nullptr);
    EXPECT_EQ(app.GetWidgetManager()->mImage, app.GetDisplay()->GetScreenImage());
    EXPECT_FALSE(app.GetDisplay()->GetScreenImage()->mWantVideoMemory);
}
