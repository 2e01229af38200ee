#include "shell/LumoAppBase.h"

#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Lumo;

namespace {

// Records updates ('U') and draws ('D'). A draw stands for a present that takes
// drawMs, or in vertical-sync mode waits for the next refresh of a 60 Hz display.
class TimedApp : public LumoAppBase {
public:
    explicit TimedApp(plat::VirtualClock& clock) : mClock(clock) {}

    void UpdateTick() override
    {
        LumoAppBase::UpdateTick();
        trace += 'U';
    }
    bool DrawFrame() override
    {
        trace += 'D';
        if (refreshHz > 0) {
            ++refreshes;
            const uint32_t target = refreshBase + uint32_t(uint64_t(refreshes) * 1000 / uint32_t(refreshHz));
            if (int32_t(target - mClock.NowMs()) > 0) mClock.AdvanceMs(target - mClock.NowMs());
        } else {
            mClock.AdvanceMs(drawMs);
        }
        UpdateTimeAccumulator();
        mDrawPending = false;
        mDrawSkipped = false;
        return true;
    }

    // Steps the loop until the trace holds `draws` draws (or a step limit is reached).
    void RunUntilDraws(int draws)
    {
        for (int i = 0; i < 100000 && std::count(trace.begin(), trace.end(), 'D') < draws; ++i) {
            bool updated;
            RunLoopStep(&updated);
        }
    }
    // Steps the loop until it sleeps once.
    void RunUntilSleep()
    {
        const int sleeps = mSleepCount;
        for (int i = 0; i < 100000 && mSleepCount == sleeps; ++i) {
            bool updated;
            RunLoopStep(&updated);
        }
    }

    std::string trace;
    uint32_t drawMs = 0;
    int refreshHz = 0;
    uint32_t refreshBase = 0;
    int refreshes = 0;

private:
    plat::VirtualClock& mClock;
};

class Timing : public testing::Test {
protected:
    void SetUp() override
    {
        plat::ClearWindowMessages();
        clock.Install();
        app.mLoadingCompleted = true;
        app.mLoopState = 1;
        app.mDrawPending = false;
        app.ResetFrameTimer(false);
    }

    int LongestUpdateRun() const
    {
        int longest = 0, run = 0;
        for (char c : app.trace) {
            run = c == 'U' ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    plat::VirtualClock clock{100000};
    TimedApp app{clock};
};

}  // namespace

TEST_F(Timing, A35MsGapRunsThreeUpdatesBeforeTheNextDraw)
{
    clock.AdvanceMs(35);
    app.RunUntilDraws(1);
    EXPECT_EQ(app.trace, "UUUD");
    EXPECT_DOUBLE_EQ(app.mUpdateAccumulator, 5.0);
}

TEST_F(Timing, ATwoSecondStallOwesTwentyUpdatesNotTwoHundred)
{
    clock.AdvanceMs(2000);
    app.RunUntilSleep();
    EXPECT_EQ(std::count(app.trace.begin(), app.trace.end(), 'U'), 20);
    // Once loading has completed a draw is forced before the tenth update in a row.
    EXPECT_EQ(app.trace, "UUUUUUUUUDUUUUUUUUUDUUD");
}

TEST_F(Timing, WhileLoadingThereIsNoUpdateCapBetweenDraws)
{
    app.mLoadingCompleted = false;
    clock.AdvanceMs(2000);
    app.RunUntilSleep();
    EXPECT_EQ(app.trace, std::string(20, 'U') + "D");
}

TEST_F(Timing, HalfSpeedDrawsEvery20MsWithAtMostFiveUpdatesBetween)
{
    app.mSpeedFactor = 0.5;
    double period, perDraw;
    app.TimingPeriods(false, period, perDraw);
    EXPECT_DOUBLE_EQ(period, 20.0);
    EXPECT_DOUBLE_EQ(perDraw, 1.0);

    clock.AdvanceMs(2000);
    app.RunUntilSleep();
    EXPECT_EQ(std::count(app.trace.begin(), app.trace.end(), 'U'), 10);
    EXPECT_LE(LongestUpdateRun(), 5);

    // Steady state: one update per 20 ms of sleeping.
    app.trace.clear();
    const uint32_t start = clock.NowMs();
    while (clock.NowMs() - start < 1000) app.RunUntilSleep();
    EXPECT_EQ(std::count(app.trace.begin(), app.trace.end(), 'U'), 50);
}

TEST_F(Timing, SteadyRunIsAHundredUpdatesASecondAndSleepsWhenIdle)
{
    const uint32_t start = clock.NowMs();
    while (clock.NowMs() - start < 1000) app.RunUntilSleep();
    app.RunUntilSleep();  // the update owed for the last 10 ms
    EXPECT_EQ(app.mUpdateCount, 100u);
    EXPECT_GE(app.mSleepCount, 100);
}

TEST_F(Timing, VerticalSyncAt60HzRunsAHundredUpdatesPerSixtyDraws)
{
    app.mWindowedNow = false;
    app.mVsyncPacing = true;
    app.mRefreshRate = 60;
    ASSERT_TRUE(app.IsVsyncStep());
    double period, perDraw;
    app.TimingPeriods(true, period, perDraw);
    EXPECT_NEAR(perDraw, 1.6667, 0.0001);
    EXPECT_NEAR(period, 16.6667, 0.0001);

    app.refreshHz = 60;
    app.refreshBase = clock.NowMs();
    app.RunUntilDraws(1);
    const size_t first = app.trace.size();
    app.RunUntilDraws(61);
    const std::string cycle = app.trace.substr(first);
    EXPECT_EQ(std::count(cycle.begin(), cycle.end(), 'U'), 100);
    // One or two updates before each draw.
    EXPECT_EQ(cycle.find("UUU"), std::string::npos);
    EXPECT_EQ(cycle.find("DD"), std::string::npos);

    // Presents that really wait for the refresh never switch the mode off.
    app.RunUntilDraws(61 + 600);
    EXPECT_FALSE(app.mVsyncUnreliable);
}

TEST_F(Timing, ThreeFastVerticalSyncChecksSwitchTheModeOff)
{
    app.mWindowedNow = false;
    app.mVsyncPacing = true;
    app.mRefreshRate = 60;
    app.drawMs = 1;  // presents return at once: the refresh is not waited for
    int draws = 0;
    while (!app.mVsyncUnreliable && draws < 2000) app.RunUntilDraws(++draws);
    ASSERT_TRUE(app.mVsyncUnreliable);
    // The first check only sets the base time; three fast ones follow.
    EXPECT_EQ(app.mVsyncStrikes, 3);
    EXPECT_FALSE(app.IsVsyncStep());
}

TEST_F(Timing, RefreshRateOfZeroLeavesVerticalSyncOff)
{
    app.mWindowedNow = false;
    app.mVsyncPacing = true;
    app.mRefreshRate = 0;
    EXPECT_FALSE(app.IsVsyncStep());
    app.mRefreshRate = -1;
    EXPECT_FALSE(app.IsVsyncStep());
    app.mRefreshRate = 60;
    EXPECT_TRUE(app.IsVsyncStep());
    app.mWindowedNow = true;  // never in a window
    EXPECT_FALSE(app.IsVsyncStep());
}

TEST_F(Timing, RunTimedStepWithoutSleepingReturnsFalse)
{
    const uint32_t before = clock.NowMs();
    EXPECT_FALSE(app.RunTimedStep(false));
    EXPECT_EQ(clock.NowMs(), before);
    EXPECT_EQ(app.mSleepCount, 0);
    EXPECT_TRUE(app.RunTimedStep(true));
    EXPECT_EQ(app.mSleepCount, 1);
    EXPECT_EQ(clock.NowMs(), before + 10);
}

TEST_F(Timing, ZeroSpeedOrHaltFreezesUpdatesAndDraws)
{
    clock.AdvanceMs(100);
    app.mSpeedFactor = 0.0;
    for (int i = 0; i < 50; ++i) app.RunTimedStep(true);
    app.mSpeedFactor = 1.0;
    app.mHalted = true;
    for (int i = 0; i < 50; ++i) app.RunTimedStep(true);
    EXPECT_EQ(app.trace, "");
}

TEST_F(Timing, TimingHoldClearsTheAccumulatorForASecond)
{
    app.ResetFrameTimer(true);
    EXPECT_EQ(app.mTimingHoldMs, 1000);
    clock.AdvanceMs(150);
    app.UpdateTimeAccumulator();
    EXPECT_EQ(app.mTimingHoldMs, 850);
    app.mLoopState = 2;
    app.RunTimedStep(true);
    EXPECT_EQ(app.mUpdateAccumulator, 0.0);
    clock.AdvanceMs(2000);
    app.UpdateTimeAccumulator();
    EXPECT_EQ(app.mTimingHoldMs, 0);
}

TEST_F(Timing, WhileLoadingTheStepYieldsTwiceItsBusyTime)
{
    // An update that takes 30 ms leaves 60 ms to the loading thread.
    class SlowApp : public TimedApp {
    public:
        using TimedApp::TimedApp;
        plat::VirtualClock* clock = nullptr;
        void UpdateTick() override
        {
            TimedApp::UpdateTick();
            clock->AdvanceMs(30);
        }
    } slow(clock);
    slow.clock = &clock;
    slow.mLoopState = 1;
    slow.mDrawPending = false;
    slow.ResetFrameTimer(false);
    slow.mYieldToLoader = true;
    clock.AdvanceMs(10);
    const uint32_t before = clock.NowMs();
    EXPECT_TRUE(slow.RunTimedStep(true));
    EXPECT_EQ(clock.NowMs() - before, 90u);
    // The bookkeeping step after it would yield too: without sleeping it reports false.
    EXPECT_FALSE(slow.RunTimedStep(false));
}

namespace {

// The real frame drawing with a present that takes presentMs.
class PresentApp : public LumoAppBase {
public:
    explicit PresentApp(plat::VirtualClock& clock) : mClock(clock) {}
    void RequestRedraw() override
    {
        ++presents;
        mClock.AdvanceMs(presentMs);
    }
    int presents = 0;
    uint32_t presentMs = 0;

private:
    plat::VirtualClock& mClock;
};

}  // namespace

TEST(FrameDrawing, WhileLoadingAFrameOf40MsPostponesTheNextDrawBy75Ms)
{
    plat::VirtualClock clock(50000);
    clock.Install();
    PresentApp app(clock);
    app.mLoaderStarted = true;
    app.mNextDrawTime = clock.NowMs();
    app.mForcePresent = true;
    app.presentMs = 40;
    const uint32_t start = clock.NowMs();
    EXPECT_TRUE(app.DrawFrame());
    EXPECT_EQ(app.mNextDrawTime.load(), start + 75);
    EXPECT_EQ(app.mPresentTime, 40);

    // Too early for the next one.
    app.mForcePresent = true;
    app.mDrawPending = true;
    EXPECT_FALSE(app.DrawFrame());
    EXPECT_TRUE(app.mDrawSkipped);
    EXPECT_FALSE(app.mDrawPending);
    EXPECT_EQ(app.presents, 1);

    // Loading over: the next draw may follow the present at once.
    app.mLoadingThreadDone = true;
    clock.AdvanceMs(35);
    app.mForcePresent = true;
    EXPECT_TRUE(app.DrawFrame());
    EXPECT_EQ(app.mNextDrawTime.load(), clock.NowMs());
}

TEST(FrameDrawing, WithoutChangesAFrameIsPresentedOncePerSecond)
{
    plat::VirtualClock clock(50000);
    clock.Install();
    PresentApp app(clock);
    app.mLastBlitTime = clock.NowMs();
    app.mNextDrawTime = clock.NowMs();
    clock.AdvanceMs(999);
    EXPECT_FALSE(app.DrawFrame());
    clock.AdvanceMs(1);
    EXPECT_TRUE(app.DrawFrame());
    EXPECT_EQ(app.presents, 1);
    EXPECT_EQ(app.mDrawCount.load(), 1);
}

TEST(FrameDrawing, WaitForVSyncInAWindowSpacesPresentsByTheRefreshPeriod)
{
    plat::VirtualClock clock(50000);
    clock.Install();
    PresentApp app(clock);
    app.mWaitForVSync = true;
    app.mRefreshRate = 50;
    app.mLastBlitTime = clock.NowMs() - 5;
    app.mForcePresent = true;
    EXPECT_TRUE(app.DrawFrame());
    EXPECT_EQ(app.mLastBlitTime, 50000u + 15);
}
