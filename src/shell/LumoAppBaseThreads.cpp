// The loading thread and the cursor thread. They share only atomic flags and times with
// the main thread, and never call into SDL.
#include "shell/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/WindowMessages.h"
#include "base/CommonUtils.h"

#include <algorithm>

namespace Lumo {

void LumoAppBase::StartLoadingThread()
{
    if (mLoaderStarted) return;
    mYieldToLoader = true;
    mLoaderStarted = true;
    mLoadingThread = std::thread([this] {
        BackgroundLoad();
        plat::DebugOutput(FormatString("Resource Loading Time: %d\r\n", int(plat::TickMs() - mLoadStartTick)));
        mLoadingThreadDone = true;
    });
}

void LumoAppBase::WaitForLoadingThread()
{
    while (mLoaderStarted && !mLoadingThreadDone) plat::SleepMs(20);
    if (mLoadingThread.joinable()) mLoadingThread.join();
    // A failure the loading thread handed over after the loop ended is reported here.
    if (OnMainThread()) TakeFailuresFromOtherThreads();
}

double LumoAppBase::LoadingProgress()
{
    if (mLoadingCompleted) return 1.0;
    const int total = mLoadTaskTotal;
    if (!mLoaderStarted || total == 0) return 0.0;
    return std::min(double(mLoadTasksDone) / total, 1.0);
}

void LumoAppBase::StartCursorThread()
{
    if (mCursorPollerActive) return;
    mCursorPollerActive = true;
    mCursorThread = std::thread([this] { CursorThreadLoop(); });
}

void LumoAppBase::CursorThreadLoop()
{
    int lastX = 0, lastY = 0;
    while (!mShutdown) {
        int x, y;
        if (mDemoPlayback) {
            x = mDemoCursorX;
            y = mDemoCursorY;
        } else {
            // The position the message translation last saw; reading it calls no SDL.
            const plat::MousePoint mouse = plat::LastMousePoint();
            x = mouse.x;
            y = mouse.y;
        }
        if (mDDInterface && mDrawCount != 0) mDDInterface->GetDrawnCursorPos(lastX, lastY);
        if (mDDInterface && (x != lastX || y != lastY)) {
            // The display only records the position; the software cursor is drawn at the next
            // present, on the main thread. When none is near, one is asked for now so the
            // cursor does not wait for the screen to change.
            mDDInterface->SetCursorPos(x, y);
            const int sinceDraw = int32_t(plat::TickMs() - mNextDrawTime);
            if (sinceDraw > mFramePeriodMs + 5) {
                if (!mSystemCursorInUse) mForcePresent = true;
                lastX = x;
                lastY = y;
            }
        }
        plat::SleepMs(10);
    }
    mCursorPollerActive = false;
}

}  // namespace Lumo
