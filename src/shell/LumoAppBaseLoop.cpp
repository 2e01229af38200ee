// The main loop: message pumping, the fixed-rate update step and draw pacing.
#include "shell/LumoAppBase.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/RunningCopy.h"
#include "platform/ScreenSaver.h"
#include "platform/Window.h"
#include "base/CommonUtils.h"
#include "base/MersenneRand.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

void LumoAppBase::RunMainLoop()
{
    while (!mShutdown) {
        if (mLoopBreak) mLoopBreak = false;
        RunUntilUpdated();
    }
}

bool LumoAppBase::RunUntilUpdated()
{
    for (;;) {
        bool updated = false;
        if (!RunLoopStep(&updated)) return false;
        if (updated) return true;
    }
}

bool LumoAppBase::RunLoopStep(bool* updated)
{
    *updated = false;
    if (mLoopBreak) return false;
    if (mLoopState == 3) mLoopState = 0;
    ++mLoopDepth;
    if (mLoopState == 0) {
        if (mRunningCopy && mMainWindow && mRunningCopy->PollNotification())
            WindowProc({mMainWindow->Id(), mNotifyMessageId, 0, 0});
        plat::WindowMessage message;
        while (!mShutdown && plat::PeekWindowMessage(message)) WindowProc(message);
        if (mDemoPlayback) ReplayDueDemoCommands();
        if (!HandleQueuedMessages(true)) mLoopState = 1;
    } else {
        const uint32_t before = mUpdateCount;
        RunTimedStep(true);
        if (mUpdateCount != before) *updated = true;
    }
    --mLoopDepth;
    return true;
}

bool LumoAppBase::RunLoopStep()
{
    bool updated;
    return RunLoopStep(&updated);
}

void LumoAppBase::DeferWidgetDelete(Widget* widget) { mDeferredDeletes.emplace_back(mLoopDepth, widget); }

void LumoAppBase::FlushDeferredDeletes()
{
    AllowRandom(false);
    RandomGuard randomGuard;
    // A widget given up inside a nested step (a modal dialog's loop) lives until the step
    // that gave it up has returned.
    for (auto it = mDeferredDeletes.begin(); it != mDeferredDeletes.end();) {
        if (mLoopDepth <= it->first) {
            delete it->second;
            it = mDeferredDeletes.erase(it);
        } else {
            ++it;
        }
    }
}

void LumoAppBase::UpdateTimeAccumulator()
{
    const uint32_t now = plat::TickMs();
    if (mLastTimerTick != 0) {
        const uint32_t elapsed = now - mLastTimerTick;
        mUpdateAccumulator = std::min(mUpdateAccumulator + double(elapsed), 200.0);
        if (mTimingHoldMs > 0) mTimingHoldMs = int(std::max<int64_t>(int64_t(mTimingHoldMs) - elapsed, 0));
    }
    mLastTimerTick = now;
}

void LumoAppBase::ResetFrameTimer(bool hold)
{
    mLastTimerTick = plat::TickMs();
    mUpdateAccumulator = 0.0;
    if (hold) mTimingHoldMs = 1000;
}

bool LumoAppBase::IsVsyncStep() const
{
    // A refresh rate the display does not know (0 or less) leaves vertical-sync pacing off.
    return !mDemoPlayback && mVsyncPacing && !mDrawSkipped && !mVsyncUnreliable && !mWindowedNow &&
           mRefreshRate > 0;
}

void LumoAppBase::TimingPeriods(bool vsyncMode, double& period, double& updatesPerDraw) const
{
    if (vsyncMode) {
        period = 1000.0 / mRefreshRate / mSpeedFactor;
        updatesPerDraw = 1000.0 / (double(mTickPeriod) * mRefreshRate);
    } else {
        period = mTickPeriod / mSpeedFactor;
        updatesPerDraw = 1.0;
    }
}

bool LumoAppBase::RunTimedStep(bool allowSleep)
{
    TakeFailuresFromOtherThreads();
    if (mShutdownRequested) Shutdown();

    const bool vsync = IsVsyncStep();
    double period, perDraw;
    TimingPeriods(vsync, period, perDraw);

    // Demo fast-forward: updates back to back, a draw once a second or when asked. It ends
    // at the end of the recording at the latest, where the updates stop.
    const auto fastForwarding = [this] {
        return mDemoPlayback && int64_t(mUpdateCount) < mDemo.mDemoEndUpdateCount &&
               (mUpdateCount < mDemoFastForwardTo || mDemoFastForward);
    };
    // A fast-forward that rests for the screen saver goes the normal way below, which runs
    // the check that ends the rest.
    if (fastForwarding() && !mIdlePaused) {
        static bool tickSet = false;
        static uint32_t lastDrawTick = 0;
        if (!mDemoFastForwardMuted && !mDemoFastForwardDraw) {
            mDemoFastForwardMuted = true;
            MuteAll(true);
        }
        if (!tickSet) {
            tickSet = true;
            lastDrawTick = plat::TickMs();
        }
        while (fastForwarding()) {
            ResetFrameTimer(false);
            const uint32_t before = mUpdateCount;
            if (GuardedUpdateTick()) {
                mVSyncUpdateFraction += perDraw - 1.0;
                FlushDeferredDeletes();
                while (mVSyncUpdateFraction >= 1.0) {
                    ReplayDueDemoCommands();
                    if (!GuardedUpdateTick()) break;
                    FlushDeferredDeletes();
                    mVSyncUpdateFraction -= 1.0;
                }
                UpdateTickFraction(float(perDraw));
                FlushDeferredDeletes();
            }
            if (mUpdateCount == before) {
                // A recorded command is due: the next step pumps the messages and replays
                // it before the update runs, as it does without a jump. Otherwise the
                // loader's end is awaited, and this step goes on the normal way, which
                // draws and sleeps meanwhile.
                if (mDemo.mLastDemoUpdateCount != int32_t(mUpdateCount)) break;
                mLoopState = 3;
                return true;
            }
            const uint32_t now = plat::TickMs();
            if (now - lastDrawTick >= 1000 || mDemoFastForwardDraw) {
                mDemoFastForwardDraw = false;
                lastDrawTick = now;
                DrawFrame();
                return true;
            }
        }
    }
    if (mDemoFastForwardMuted && !fastForwarding()) {
        mDemoFastForwardMuted = false;
        if (mSoundManager) mSoundManager->StopAllInstances();
        UnmuteAll(true);
    }

    if (mHalted || mSpeedFactor <= 0.0) {
        FlushDeferredDeletes();
        return true;
    }

    const uint32_t now = plat::TickMs();
    int slept = 0;
    if (!vsync) UpdateTimeAccumulator();

    bool work = false;
    if (mIdlePaused) {
        // Resting for the screen saver: no update is owed, and the draw step below runs
        // DrawFrame's once-a-second check, which ends the rest, then sleeps a period.
        mUpdateAccumulator = 0.0;
        mDrawPending = true;
    } else if (mLoopState == 2) {
        // Bookkeeping of the update that just ran; in vertical-sync mode the carried
        // fraction adds whole updates so that 100 run per second whatever the refresh rate.
        mLoopState = 3;
        mVSyncUpdateFraction += perDraw - 1.0;
        FlushDeferredDeletes();
        while (mVSyncUpdateFraction >= 1.0) {
            if (mDemoPlayback) ReplayDueDemoCommands();
            ++mUpdatesSinceDraw;
            if (!GuardedUpdateTick()) break;
            FlushDeferredDeletes();
            mVSyncUpdateFraction -= 1.0;
        }
        UpdateTickFraction(float(perDraw));
        FlushDeferredDeletes();
        if (vsync) mUpdateAccumulator = std::max(mUpdateAccumulator - period - double(0.2f), 0.0);
        else mUpdateAccumulator -= period;
        if (mTimingHoldMs > 0) mUpdateAccumulator = 0.0;
        work = true;
    } else if (mLoopState == 1) {
        ++mUpdatesSinceDraw;
        const bool forceDraw = mUpdatesSinceDraw >= int(std::ceil(10.0 * mSpeedFactor)) && mLoadingCompleted;
        if (!forceDraw) {
            const bool due = vsync ? (!mDrawPending || mUpdateAccumulator >= int(period * 0.75))
                                   : mUpdateAccumulator >= period;
            if (due) {
                if (!mDemoPlayback && mSpeedFactor == 1.0) {
                    // Vertical-sync check: a hundred updates in 800 ms or less means the
                    // presents do not wait for the refresh; three such runs turn the mode off.
                    if (++mVsyncCheckCount >= (mTickPeriod + 999) / mTickPeriod) {
                        if (now - mVsyncLastCheck <= 800) {
                            if (++mVsyncStrikes >= 3) mVsyncUnreliable = true;
                        } else {
                            mVsyncStrikes = 0;
                        }
                        mVsyncLastCheck = now;
                        mVsyncCheckCount = 0;
                    }
                }
                if (GuardedUpdateTick()) mLoopState = 2;
                mDrawPending = true;
                work = true;
            }
        }
    }

    if (!work) {
        mLoopState = 3;
        mUpdatesSinceDraw = 0;
        const bool drawDue = mDrawPending;
        if (drawDue) DrawFrame();
        if (!drawDue || mIdlePaused) {
            const int ms = int(period - mUpdateAccumulator);
            if (ms > 0) {
                if (!allowSleep) return false;
                ++mSleepCount;
                plat::SleepMs(uint32_t(ms));
                slept += ms;
            }
        }
    }

    if (mYieldToLoader) {
        const int busy = int(plat::TickMs() - now) - slept;
        const int extra = std::min(2 * busy - slept, 250);
        if (extra >= 0) {
            if (!allowSleep) return false;
            plat::SleepMs(uint32_t(extra));
        }
    }
    FlushDeferredDeletes();
    return true;
}

bool LumoAppBase::GuardedUpdateTick()
{
    if (mIdlePaused) return false;
    const auto noticeLoadingEnd = [this] {
        mLoadingCompleted = true;
        mYieldToLoader = false;
        AllowDesktopScreenSaver();
        LoadingCompleted();
    };
    if (!mDemoPlayback) {
        if (mLoadingThreadDone && !mLoadingCompleted) {
            noticeLoadingEnd();
            if (mDemoRecording) RecordLoadingDone();
        }
        UpdateTick();
        return true;
    }
    if (mDemoLoadDoneFlag && mLoadingThreadDone && !mLoadingCompleted) noticeLoadingEnd();
    if (mLoadingCompleted != mDemoLoadDoneFlag) return false;
    if (int32_t(mUpdateCount) == mDemo.mLastDemoUpdateCount) return false;
    UpdateTick();
    return true;
}

void LumoAppBase::UpdateTick()
{
    ++mUpdateCount;
    if (!mMinimized) mWidgetManager->UpdateWidgets();
    if (mMusicInterface) mMusicInterface->Update();
    PurgeUnusedSharedImages();
}

void LumoAppBase::UpdateTickFraction(float fraction)
{
    if (IsVsyncStep() && !mMinimized) mWidgetManager->UpdateWidgetsSmooth(fraction);
}

// Frame drawing and presentation.

bool LumoAppBase::DrawFrame()
{
    AllowRandom(false);
    RandomGuard randomGuard;
    const auto skip = [this] {
        mDrawPending = false;
        mDrawSkipped = true;
        return false;
    };
    if (mRecovering) {
        RequestRedraw();
        return skip();
    }
    const uint32_t start = plat::TickMs();
    if (start - mIdleCheckTick > 1000) {
        mIdleCheckTick = start;
        CheckScreensaverIdle(start);
    }
    if (mIdlePaused) return skip();
    mDrawing = true;
    const bool changed = mWidgetManager->PaintDirtyWidgets();
    mDrawing = false;
    const uint32_t painted = plat::TickMs();
    if ((!changed && start - mLastBlitTime < 1000 && !mForcePresent) || int32_t(start - mNextDrawTime) < 0)
        return skip();
    mDrawSkipped = false;
    ++mDrawCount;
    ++mFramesThisSecond;
    mDrawTimeThisSecond += int(painted - start);
    mDrawTime += int(painted - start);
    if (mWindowedNow && mWaitForVSync && mRefreshRate > 0) {
        const uint32_t refreshPeriod = uint32_t(1000 / mRefreshRate);
        const uint32_t since = plat::TickMs() - mLastBlitTime;
        if (since < refreshPeriod) plat::SleepMs(refreshPeriod - since);
    }
    mLastBlitTime = plat::TickMs();
    RequestRedraw();
    if (mDrawCount == 1)
        plat::DebugOutput(FormatString("First Frame Time: %d\r\n", int(plat::TickMs() - mLoadStartTick)));
    UpdateTimeAccumulator();
    const uint32_t end = plat::TickMs();
    mPresentTime = int(end - mLastBlitTime);
    if (mLoaderStarted && !mLoadingThreadDone) {
        // Leave the loading thread most of the processor: the next draw waits for at
        // least 50 ms more.
        const uint32_t elapsed = end - start;
        const uint32_t next = mNextDrawTime + std::max<uint32_t>(elapsed, 15) + 35;
        mNextDrawTime = int32_t(next - end) <= 0 ? end : next;
    } else {
        mNextDrawTime = end;
    }
    mDrawPending = false;
    mForcePresent = false;
    return true;
}

void LumoAppBase::RequestRedraw()
{
    if (mDrawing || mShutdown || !mDDInterface || mIdlePaused) return;
    if (mDDInterface->Redraw(nullptr)) {
        if (mRecovering) {
            mRecovering = false;
            mLastRecoveryTick = 0;
        }
        ++mPresentCount;
        return;
    }
    // A lost or unusable display: re-create it when the player is here, or at most once a
    // second in a window while the program has no focus. A render target that failed
    // before is no sign against the 3-D route any more.
    g3DTargetFailed = false;
    mRecovering = true;
    const uint32_t now = plat::TickMs();
    const bool focused = mHasFocus;
    if (!(focused || (now - mLastRecoveryTick > 1000 && mWindowedNow)) || (mMainWindow && mMainWindow->IsMinimized()))
        return;
    mLastRecoveryTick = now;
    mWidgetManager->mImage = nullptr;
    const int result = ResetDisplayLayer();
    if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsWindowed) {
        if (focused) {
            SwitchScreenMode(false);
            mWindowedRefused = true;
        }
        return;
    }
    if (result == DDInterface::RESULT_3D_FAIL) {
        ReinitDisplay(false, true);
        return;
    }
    if (result != DDInterface::RESULT_OK) return;
    RecommitImages();
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

void LumoAppBase::AllowDesktopScreenSaver()
{
    plat::AllowScreenSaver(mWindowedNow && mLoadingCompleted && !mIsScreensaver);
}

void LumoAppBase::CheckScreensaverIdle(uint32_t now)
{
    // The rest is for a window only; a switch to full screen (which keeps the screen saver
    // off) ends it, as the check does not run there to end it later.
    if (mIsScreensaver || !mWindowedNow) {
        mIdlePaused = false;
        return;
    }
    if (!mSaverReadTick || now - *mSaverReadTick >= 10000) {
        mSaverReadTick = now;
        // Where the desktop does not say (Wayland, no X display) the screen saver counts as
        // off: the program never rests.
        const std::optional<uint32_t> seconds = plat::ScreenSaverTimeoutSeconds();
        mSaverActive = seconds && *seconds > 0;
        if (mSaverActive) mSaverTimeoutMs = uint32_t(std::max<int64_t>(int64_t(*seconds) - 2, 1) * 1000);
        else mIdlePaused = false;
    }
    // Input anywhere on the desktop counts. The window's own input alone would be a poor
    // measure (typing in another window keeps the screen saver away while this one rests),
    // so without the desktop's idle time there is no rest.
    const std::optional<plat::DesktopIdle> desktop = plat::QueryDesktopIdle();
    if (!mSaverActive || !desktop) return;
    mLastInputTime = now - desktop->idleMs;
    const uint32_t idle = now - mLastInputTime;
    if (!mIdlePaused) {
        if (idle > mSaverTimeoutMs) mIdlePaused = true;
    } else if (!desktop->saverRunning && idle < mSaverTimeoutMs) {
        mIdlePaused = false;
        mWidgetManager->MarkAllDirty();
    }
}

}  // namespace Lumo
