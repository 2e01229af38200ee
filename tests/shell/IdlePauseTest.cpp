#include "shell/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/ScreenSaver.h"
#include "platform/WindowMessages.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace Lumo;

namespace {

// A windowed application (320 by 200, offscreen) on the virtual clock, and a desktop whose
// screen-saver timeout, user input and running saver the test sets.
class IdlePause : public testing::Test {
protected:
    void SetUp() override
    {
        plat::ClearWindowMessages();
        clock.Install();
        plat::SetScreenSaverSource({[this] { return timeoutSeconds; },
                                    [this] {
                                        if (!desktopTellsIdle) return std::optional<plat::DesktopIdle>();
                                        return std::optional(plat::DesktopIdle{clock.NowMs() - lastInput, saverRunning});
                                    }});
        app.mLogicalWidth = app.mGameWindowWidth = 320;
        app.mLogicalHeight = app.mGameWindowHeight = 200;
        app.CreateMainWindow();
        ASSERT_TRUE(app.GetDisplay());
        app.mLoadingCompleted = true;
        app.ResetFrameTimer(false);
        lastInput = clock.NowMs();
    }
    void TearDown() override
    {
        plat::SetScreenSaverSource({});
        plat::ClearWindowMessages();
    }

    void RunFor(uint32_t ms)
    {
        const uint32_t end = clock.NowMs() + ms;
        while (int32_t(clock.NowMs() - end) < 0) app.RunLoopStep();
    }
    // Updates and presents during the next ms.
    std::pair<uint32_t, int> Activity(uint32_t ms)
    {
        const uint32_t updates = app.mUpdateCount;
        const int presents = app.mPresentCount;
        RunFor(ms);
        return {app.mUpdateCount - updates, app.mPresentCount - presents};
    }

    plat::VirtualClock clock{100000};
    std::optional<uint32_t> timeoutSeconds = 60;
    bool desktopTellsIdle = true;
    bool saverRunning = false;
    uint32_t lastInput = 0;
    LumoAppBase app;
};

}  // namespace

TEST_F(IdlePause, PastTheTimeoutUpdatesAndDrawsRestUntilInputResumes)
{
    // A one-minute screen saver: the program rests after 58 s without input.
    RunFor(56000);
    auto [updates, presents] = Activity(1000);
    EXPECT_GE(updates, 99u);
    EXPECT_GE(presents, 1);

    RunFor(2500);  // idle passes 58 s; the once-a-second check notices
    // The virtual clock moves only by the loop's sleeps: a busy wait would never end here.
    std::tie(updates, presents) = Activity(5000);
    EXPECT_EQ(updates, 0u);
    EXPECT_EQ(presents, 0);
    const int presentsBefore = app.mPresentCount;
    app.RequestRedraw();  // a repaint the window asks for presents nothing either
    EXPECT_EQ(app.mPresentCount, presentsBefore);

    // While the saver shows, input that has not stopped it yet does not end the rest.
    saverRunning = true;
    lastInput = clock.NowMs();
    std::tie(updates, presents) = Activity(2000);
    EXPECT_EQ(updates, 0u);

    // Input with the saver gone: the whole screen is drawn again and updates go on at the
    // normal rate, without a burst for the time spent resting.
    saverRunning = false;
    lastInput = clock.NowMs();
    std::tie(updates, presents) = Activity(2000);
    EXPECT_GE(presents, 1);
    EXPECT_GE(updates, 180u);
    EXPECT_LE(updates, 200u);
}

TEST_F(IdlePause, WithoutATimeoutOrTheDesktopsWordTheProgramNeverRests)
{
    struct Case {
        const char* what;
        std::optional<uint32_t> timeoutSeconds;
        bool desktopTellsIdle;
        bool windowed;
        bool asScreenSaver;
    } const cases[] = {
        {"the screen saver is off", 0, true, true, false},
        {"the desktop says nothing (Wayland, no X display)", std::nullopt, false, true, false},
        {"the desktop tells no idle time", 10, false, true, false},
        {"full screen", 10, true, false, false},
        {"running as a screen saver", 10, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timeoutSeconds = c.timeoutSeconds;
        desktopTellsIdle = c.desktopTellsIdle;
        app.mWindowedNow = c.windowed;
        app.mIsScreensaver = c.asScreenSaver;
        app.mSaverReadTick.reset();  // the desktop's settings are read again
        lastInput = clock.NowMs() - 3600000;
        const auto [updates, presents] = Activity(11000);
        EXPECT_GE(updates, 1000u);
        EXPECT_GE(presents, 10);
    }
}

TEST_F(IdlePause, SwitchingToFullScreenEndsTheRest)
{
    timeoutSeconds = 3;
    RunFor(3000);
    ASSERT_EQ(Activity(2000).first, 0u);
    app.mWindowedNow = false;  // as a switch to full screen leaves it
    EXPECT_GE(Activity(2000).first, 100u);
}

// The desktop's screen saver may start over the window once loading has completed, never
// while loading nor over the full-screen game.
TEST(DesktopScreenSaver, RefusedWhileLoadingAndInFullScreen)
{
    plat::ClearWindowMessages();
    LumoAppBase app;
    app.mLogicalWidth = app.mGameWindowWidth = 320;
    app.mLogicalHeight = app.mGameWindowHeight = 200;
    app.CreateMainWindow();
    ASSERT_TRUE(app.MainWindow());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    app.mLoadingThreadDone = true;
    app.GuardedUpdateTick();
    ASSERT_TRUE(app.mLoadingCompleted);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    app.SwitchScreenMode(false);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    app.SwitchScreenMode(true);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    plat::ClearWindowMessages();
}
