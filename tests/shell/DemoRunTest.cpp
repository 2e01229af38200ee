// A run recorded through the application object replays exactly.
#include "shell/LumoAppBase.h"

#include "graphics/D3DInterface.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "base/MersenneRand.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace Lumo;
using namespace plat;

namespace {

// Draws a random number every update, reads a setting at update 5 and writes one at 6,
// and notes when the hooks ran.
class RunApp : public LumoAppBase {
public:
    void UpdateTick() override
    {
        LumoAppBase::UpdateTick();
        Trace(int(RandomNext() % 1000));
        if (mUpdateCount == 5) {
            int32_t score = -1;
            Trace(ReadRegInt("Score", score) ? score : -1);
        }
        if (mUpdateCount == 6)
            Trace(WriteRegInt("Score", 77) ? 1 : 0);
        Trace(mFocusState ? 1 : 0);
        const WidgetManager& widgets = *GetWidgetManager();
        Trace(widgets.mLastMouseX * 10000 + widgets.mLastMouseY);
        Trace(widgets.mKeyDown['A'] ? 1 : 0);
    }
    void LoadingCompleted() override { Trace(-1000 - int(mUpdateCount)); }
    int AskExitConfirmation(const std::string&, const std::string&) override { return 1000; }
    void Trace(int value) { trace.push_back(value); }

    std::vector<int> trace;
};

class DemoRun : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = std::string(TORVANEL_TEST_TMP) + "/demo-run-" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        demoPath = root + "/run.dmo";
        ClearWindowMessages();
    }
    void TearDown() override { ClearWindowMessages(); }

    static void OpenWindow(RunApp& app)
    {
        app.mTitle = "demo run";
        // Playback runs in a window of the logical size, where client and logical
        // coordinates coincide: one that the test desktop holds whole.
        app.mLogicalWidth = app.mWidth = app.mGameWindowWidth = 640;
        app.mLogicalHeight = app.mHeight = app.mGameWindowHeight = 360;
        // The view of this screen, as its first 3-D scene sets it.
        gViewHeight = 360.0f;
        gViewScale = 1.0f;
        app.CreateMainWindow();
        ASSERT_TRUE(app.MainWindow());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        ClearWindowMessages();
    }

    // Records a run into demoPath: input, focus, a minimize, the loader's end and a close,
    // settings read and written. Gives the run's trace and its update count.
    void RecordRun(std::vector<int>& trace, uint32_t& updates)
    {
        RunApp app;
        app.mRegistryKey = "DemoRunTest";
        ASSERT_TRUE(app.WriteRegInt("Score", 42));
        app.mDemoRecording = true;
        app.mDemoFilePath = demoPath;
        app.mProductVersion = "test 1";
        app.mInitTick = 4321;
        RandomSeed(app.mInitTick);
        OpenWindow(app);
        const uint32_t window = app.MainWindow()->Id();
        for (int step = 0; step < 60 && !app.mShutdown; ++step) {
            if (app.mUpdateCount == 3)
                app.WindowProc({window, WM_ACTIVATEAPP, 1, 0});
            if (app.mUpdateCount == 4) {
                app.WindowProc({window, WM_MOUSEMOVE, 0, MakeLParam(100, 100)});
                app.WindowProc({window, WM_MOUSEMOVE, 0, MakeLParam(131, 70)});
                app.WindowProc({window, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(131, 70)});
            }
            if (app.mUpdateCount == 6) {
                app.WindowProc({window, WM_LBUTTONUP, 0, MakeLParam(300, 190)});
                app.WindowProc({window, WM_KEYDOWN, 'A', 0});
            }
            if (app.mUpdateCount == 30)
                app.WindowProc({window, WM_KEYUP, 'A', 0});
            if (app.mUpdateCount == 9)
                app.mLoadingThreadDone = true;
            if (app.mUpdateCount == 12)
                app.WindowProc({window, WM_SIZE, SIZE_MINIMIZED, 0});
            if (app.mUpdateCount == 14)
                app.WindowProc({window, WM_SIZE, SIZE_RESTORED, 0});
            if (app.mUpdateCount == 40)
                app.WindowProc({window, WM_CLOSE, 0, 0});
            app.HandleQueuedMessages(false);
            if (!app.mShutdown)
                app.GuardedUpdateTick();
        }
        ASSERT_TRUE(app.mShutdown);
        // The run saw the loader end at update 9 and had the focus for a while.
        EXPECT_EQ(std::count(app.trace.begin(), app.trace.end(), -1009), 1);
        EXPECT_TRUE(app.mFocusState);
        EXPECT_GT(std::count(app.trace.begin(), app.trace.end(), 3000190), 0);
        trace = app.trace;
        updates = app.mUpdateCount;
    }

    // Loads the demo at demoPath for playback and opens the window. The loader of the
    // playback run finishes at once; the demo holds its end back.
    void StartPlayback(RunApp& app)
    {
        app.mDemoPlayback = true;
        app.mDemoFilePath = demoPath;
        std::string error;
        ASSERT_TRUE(app.LoadDemoFile(error)) << error;
        OpenWindow(app);
        bool windowed = false;
        app.mDemo.ReplayDisplay(app.mUpdateCount, windowed, app.mRefreshRate);
        app.mLoadingThreadDone = true;
    }

    // The playback of RecordRun's run, with settings and a seed of its own that say otherwise.
    void StartRunPlayback(RunApp& app)
    {
        app.mRegistryKey = "DemoRunTest";
        ASSERT_TRUE(app.WriteRegInt("Score", 5));
        app.mProductVersion = "test 1";
        app.mInitTick = 1;
        RandomSeed(1);
        StartPlayback(app);
    }

    std::string demoPath;
};

TEST_F(DemoRun, ARecordedRunReplaysItsUpdatesRandomNumbersSettingsAndEvents)
{
    std::vector<int> recorded;
    uint32_t recordedUpdates = 0;
    ASSERT_NO_FATAL_FAILURE(RecordRun(recorded, recordedUpdates));
    ASSERT_TRUE(std::filesystem::exists(demoPath));

    RunApp app;
    ASSERT_NO_FATAL_FAILURE(StartRunPlayback(app));
    EXPECT_EQ(app.mInitTick, 4321u);
    EXPECT_EQ(app.mDemo.mDemoEndUpdateCount, int32_t(recordedUpdates));
    for (int step = 0; step < 200 && !app.mShutdown; ++step) {
        app.ReplayDueDemoCommands();
        app.HandleQueuedMessages(false);
        if (!app.mShutdown)
            app.GuardedUpdateTick();
    }
    EXPECT_TRUE(app.mShutdown);
    EXPECT_EQ(app.mUpdateCount, recordedUpdates);
    EXPECT_EQ(app.trace, recorded);
    // The score read at update 5 was the recording's 42, and playback wrote nothing.
    int32_t score = 0;
    app.mDemoPlayback = false;
    ASSERT_TRUE(app.ReadRegInt("Score", score));
    EXPECT_EQ(score, 5);
}

TEST_F(DemoRun, AJumpReplaysEveryCommandOnItsWayAndThePlaybackEndsAsWithoutOne)
{
    std::vector<int> recorded;
    uint32_t recordedUpdates = 0;
    ASSERT_NO_FATAL_FAILURE(RecordRun(recorded, recordedUpdates));
    // The loop's sleeps move the clock on, so the updates after the jump come at once.
    VirtualClock clock(100000);
    clock.Install();
    for (const uint32_t target : {1u, 20u, recordedUpdates}) {
        RunApp app;
        ASSERT_NO_FATAL_FAILURE(StartRunPlayback(app));
        app.mDemoFastForwardTo = target;
        // Bounded: a jump that stands still fails here instead of spinning.
        for (int step = 0; step < 1000 && app.mUpdateCount < target; ++step)
            app.RunLoopStep();
        EXPECT_EQ(app.mUpdateCount, target);
        for (int step = 0; step < 1000 && !app.mShutdown; ++step)
            app.RunLoopStep();
        EXPECT_TRUE(app.mShutdown) << target;
        EXPECT_EQ(app.mUpdateCount, recordedUpdates) << target;
        EXPECT_EQ(app.trace, recorded) << target;
    }
}

TEST_F(DemoRun, AtTheEndOfTheStreamUpdatesStopAndTheGameStandsStill)
{
    {
        RunApp app;
        app.mDemoRecording = true;
        app.mDemoFilePath = demoPath;
        OpenWindow(app);
        app.mLoadingThreadDone = true;
        for (int step = 0; step < 25; ++step) {
            app.HandleQueuedMessages(false);
            app.GuardedUpdateTick();
        }
        ASSERT_EQ(app.mUpdateCount, 25u);
    }  // the file is written as the application goes

    RunApp app;
    ASSERT_NO_FATAL_FAILURE(StartPlayback(app));
    for (int step = 0; step < 100; ++step) {
        app.ReplayDueDemoCommands();
        app.HandleQueuedMessages(false);
        app.GuardedUpdateTick();
    }
    EXPECT_EQ(app.mUpdateCount, 25u);
    EXPECT_FALSE(app.mShutdown);
    EXPECT_FALSE(app.GuardedUpdateTick());
}

TEST_F(DemoRun, AnUnreadableDemoFileGivesItsMessage)
{
    RunApp app;
    app.mDemoPlayback = true;
    app.mDemoFilePath = demoPath;
    std::string error;
    EXPECT_FALSE(app.LoadDemoFile(error));
    EXPECT_EQ(error, "Demo file not found: " + demoPath);
}

}  // namespace
