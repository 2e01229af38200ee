// The loading thread and the cursor thread. They share only atomic flags and times with
// the main thread, and never call into SDL.
#include "shell/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/WindowMessages.h"
#include "shell/CommonUtils.h"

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
    if (OnMainThread()) TakeFatalErrorFromOtherThread();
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
        // The position the message translation last saw; reading it calls no SDL.
        // The position the message translation last saw; reading it calls no SDL. The
        // display only records it: the software cursor is drawn at the next present, on the
        // main thread.
        const plat::MousePoint mouse = plat::LastMousePoint();
        if ((mouse.x != lastX || mouse.y != lastY) && mDDInterface) {
            mDDInterface->SetCursorPos(mouse.x, mouse.y);
            lastX = mouse.x;
            lastY = mouse.y;
        }
        plat::SleepMs(10);
    }
    mCursorPollerActive = false;
}

}  // namespace Lumo
