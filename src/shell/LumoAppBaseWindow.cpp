// The main window, its screen modes and the cursor shown over it.
#include "shell/LumoAppBase.h"

#include "graphics/DDImage.h"
#include "graphics/D3DTester.h"
#include "graphics/DDInterface.h"
#include "platform/Cursor.h"
#include "platform/DebugLog.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"
#include "base/CommonUtils.h"
#include "shell/CrashCatcher.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Lumo {

void LumoAppBase::FitWindowPosition(int preferredX, int preferredY, int width, int height, int workX, int workY,
                                    int workWidth, int workHeight, int& x, int& y)
{
    if (preferredX == -1) {
        x = 64;
        y = 64;
        return;
    }
    // At least 4 pixels inside the work area: first the left and top bound, then pulled
    // back from the right and bottom, but never past the work area's left and top edges: a
    // window fitted to the whole work area has no room for the margins and stays on it.
    x = std::max(preferredX, workX + 4);
    y = std::max(preferredY, workY + 4);
    x = std::max(std::min(x, workX + workWidth - 4 - width), workX);
    y = std::max(std::min(y, workY + workHeight - 4 - height), workY);
}

void LumoAppBase::FitWindowSize(int gameWidth, int gameHeight, int availableWidth, int availableHeight, int& width,
                                int& height)
{
    width = gameWidth;
    height = gameHeight;
    if (availableWidth <= 0 || availableHeight <= 0 || (width <= availableWidth && height <= availableHeight))
        return;
    // The tighter side decides; the other follows at the game's shape, rounded down so that
    // it fits too.
    if (int64_t(availableWidth) * gameHeight <= int64_t(availableHeight) * gameWidth) {
        width = availableWidth;
        height = int(int64_t(availableWidth) * gameHeight / gameWidth);
    } else {
        height = availableHeight;
        width = int(int64_t(availableHeight) * gameWidth / gameHeight);
    }
}

void LumoAppBase::CreateMainWindow()
{
    const bool windowed = mDemoPlayback || mIsWindowed;
    // The game draws its logical screen in both modes; the display shows it letterboxed.
    mWidth = mLogicalWidth;
    mHeight = mLogicalHeight;
    // A window never reaches past the desktop's work area: on a small desktop it is smaller
    // than the game's size, and the display shows the game letterboxed in it. Before the
    // window exists its frame is not known, so the client area alone is fitted first.
    const plat::WorkArea work = plat::DesktopWorkArea();
    int width = mWidth, height = mHeight;
    if (windowed) FitWindowSize(mGameWindowWidth, mGameWindowHeight, work.width, work.height, width, height);
    std::string error;
    std::unique_ptr<plat::Window> window = plat::Window::Open(mTitle, width, height, !windowed, error, !mUrlPending);
    if (!window && !windowed && !mFullScreenRefused) {
        // Full screen not possible: a window, until the program ends.
        mFullScreenRefused = true;
        SwitchScreenMode(true);
        return;
    }
    if (!window) {
        ShowFatalPopup(GetTableString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") + error);
        ExitNow(1);
    }
    if (windowed) {
        const plat::FrameMetrics frame = window->Frame();
        FitWindowSize(mGameWindowWidth, mGameWindowHeight, work.width - 2 * frame.frameX,
                      work.height - frame.caption - 2 * frame.frameY, width, height);
        window->SetClientSize(width, height);
        const int outerWidth = width + 2 * frame.frameX;
        const int outerHeight = height + frame.caption + 2 * frame.frameY;
        int x, y;
        if (mPreferredX == -1) {
            x = work.x + (work.width - outerWidth) / 2;
            y = work.y + int((work.height - outerHeight) * 0.382);
        } else {
            FitWindowPosition(mPreferredX, mPreferredY, outerWidth, outerHeight, work.x, work.y, work.width,
                              work.height, x, y);
        }
        window->SetPosition(x + frame.frameX, y + frame.caption + frame.frameY);
        // The window is not then moved to the desktop's corner at the game's actual window
        // size: that size covers the whole work area, and a window of the game's own size
        // (1280x720) is kept on a large desktop. The size above already fits the usable
        // area with the frame.
    }
    if (mMainWindow) {
        plat::SetWindowTimer(mMainWindow->Id(), 100, 0);
        // The display presents into the old window: it lets go of it first.
        mWidgetManager->mImage = nullptr;
        if (mDDInterface) mDDInterface->Cleanup();
    }
    mMainWindow = std::move(window);
    mWindowedNow = windowed;

    if (!mDDInterface) {
        mDDInterface = std::make_unique<DDInterface>(this);
        bool is3D = true;
        if (ReadRegBool("Is3D", is3D)) mDDInterface->Set3DEnabled(is3D);
    }
    const int result = ResetDisplayLayer();
    // A 3-D test that failed leaves no choice to remember.
    if (mDDInterface->GetTester() && !mDDInterface->GetTester()->GetFailureReason().empty()) EraseRegValue("Is3D");
    if (windowed && result == DDInterface::RESULT_INVALID_COLORDEPTH) {
        if (mWindowedRefused) {
            ShowFatalPopup(GetTableString("PLEASE_SET_COLOR_DEPTH", "Please set your desktop color depth to 16 bit."));
            ExitNow(1);
        }
        mWindowedRefused = true;
        SwitchScreenMode(false);
        return;
    }
    if (!windowed && (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
        mFullScreenRefused = true;
        SwitchScreenMode(true);
        return;
    }
    if (result != DDInterface::RESULT_OK) {
        ShowFatalPopup(GetTableString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       DDInterface::ResultToString(result) + " " + mDDInterface->GetErrorText());
        ExitNow(1);
    }

    // The new window's focus reaches the program as an activation, ahead of the messages
    // already waiting: recorded and applied when taken, as every later change is. A playback
    // takes the focus from the demo's activations alone, which come at the same points, so
    // a window re-created there keeps the focus it had meanwhile, as the recording did.
    if (!mDemoPlayback)
        mQueuedMessages.push_front(
            {mMainWindow->Id(), plat::WM_ACTIVATEAPP, mMainWindow->HasInputFocus() ? 1u : 0u, 0});
    mMinimizedSeen = false;
    if (mMinimized) {
        UnmuteAll(true);
        mMinimized = false;
    }
    RefreshFocusState();
    AllowDesktopScreenSaver();
    RecommitImages();
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
    plat::SetWindowTimer(mMainWindow->Id(), 100, uint32_t(mTickPeriod));
}

int LumoAppBase::ResetDisplayLayer()
{
    DropImageNativeTables();
    const int result = mDDInterface->Init(mMainWindow.get(), mWindowedNow);
    RefreshRateFromDisplay();
    if (result == DDInterface::RESULT_OK)
        mWidgetManager->SetMouseMapping(Rect(0, 0, mWidth, mHeight), mPresentationRect);
    return result;
}

void LumoAppBase::ReinitDisplay(bool, bool reinit)
{
    // Drawing always asks for 3-D; the display turns it off where it has no 3-D route.
    if (!mDDInterface || mDDInterface->Is3DEnabled()) return;
    mDDInterface->Set3DEnabled(true);
    if (!reinit) return;
    const int result = ResetDisplayLayer();
    if (result != DDInterface::RESULT_OK) {
        ShowFatalPopup(GetTableString("FAILED_INIT_DIRECTDRAW", "Failed to initialize DirectDraw: ") +
                       DDInterface::ResultToString(result) + " " + mDDInterface->GetErrorText());
        ExitNow(1);
    }
    RecommitImages();
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

int LumoAppBase::RefreshRateFromDisplay()
{
    if (mDDInterface) mRefreshRate = mDDInterface->GetRefreshRate();
    mFramePeriodMs = mRefreshRate > 0 ? 1000 / mRefreshRate : mTickPeriod;
    // Every display (re)initialisation tells a recorded demo the mode and rate in force.
    if (mDemoRecording) mDemo.RecordDisplay(mUpdateCount, mIsWindowed, mRefreshRate);
    return mRefreshRate;
}

void LumoAppBase::SwitchScreenMode(bool wantWindowed, bool is3D, bool force)
{
    if (!mHalted) Pause();
    plat::DebugOutput(FormatString("1. SwitchScreenMode( wantWindowed[%d], is3D[%d], force[%d] )\n", int(wantWindowed),
                                   int(is3D || true), int(force)));
    const bool windowed = mWindowedRefused ? false : (mFullScreenRefused ? true : wantWindowed);
    if (mIsWindowed == windowed && !force) {
        ReinitDisplay(true, true);
        return;
    }
    ReinitDisplay(true, false);
    mIsWindowed = windowed;
    gCrashCatcher.SetCrashInfo(BuildCrashInfo(), mLoadStartTick);
    CreateMainWindow();
    if (mMainWindow) {
        mMainWindow->Show();
        // While a web page is being opened the browser keeps the focus.
        if (!mUrlPending) mMainWindow->Raise();
    }
}

void LumoAppBase::SwitchScreenMode(bool wantWindowed)
{
    plat::DebugOutput(FormatString("2. SwitchScreenMode( wantWindowed[%d], Is3DAccelerated[%d] )\n",
                                   int(wantWindowed), int(Is3DAccelerated())));
    SwitchScreenMode(wantWindowed, Is3DAccelerated(), false);
}

void LumoAppBase::SwitchScreenMode()
{
    plat::DebugOutput(FormatString("3. SwitchScreenMode(); // mIsWindowed[%d], Is3DAccelerated[%d], true (force)\n",
                                   int(mIsWindowed), int(Is3DAccelerated())));
    SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true);
}

void LumoAppBase::SetDisplayOption(bool flag)
{
    if (flag == mDisplayOption) return;
    mDisplayOption = flag;
    if (!mDDInterface) return;
    mWidgetManager->mImage = nullptr;
    mDDInterface->CreateScreenImage(flag);
    mWidgetManager->mImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
}

void LumoAppBase::ApplyCursor()
{
    if (!mDDInterface) return;
    using plat::SystemCursor;
    // The software cursor image changes what the next present shows.
    const auto setCursorImage = [this](Image* image) {
        if (mDDInterface->SetCursorImage(image)) mForcePresent = true;
    };
    if (mHidden || !mMouseInWindow) {
        plat::SetSystemCursor(SystemCursor::Arrow);
        setCursorImage(nullptr);
        mSystemCursorInUse = true;
        return;
    }
    Image* custom = mCursorNumber >= 0 && mCursorNumber < kCursorCount ? mCursorImages[mCursorNumber] : nullptr;
    if (custom && (mDemoPlayback || mCustomCursors || mCursorNumber == 12)) {
        setCursorImage(custom);
        plat::SetSystemCursor(mDemoPlayback ? SystemCursor::Hand : SystemCursor::Hidden);
        mSystemCursorInUse = false;
        return;
    }
    SystemCursor cursor = SystemCursor::Arrow;
    switch (mCursorNumber) {
    case 1: cursor = SystemCursor::PointingHand; break;
    case 2: cursor = SystemCursor::Drag; break;
    case 3: cursor = SystemCursor::IBeam; break;
    case 4: cursor = SystemCursor::Hand; break;
    case 5: cursor = SystemCursor::SizeAll; break;
    case 6: cursor = SystemCursor::SizeNESW; break;
    case 7: cursor = SystemCursor::SizeNS; break;
    case 8: cursor = SystemCursor::SizeNWSE; break;
    case 9: cursor = SystemCursor::SizeWE; break;
    case 10: cursor = SystemCursor::Wait; break;
    case 11:
    case 12: cursor = SystemCursor::Hidden; break;
    default: break;
    }
    plat::SetSystemCursor(cursor);
    setCursorImage(nullptr);
    mSystemCursorInUse = true;
}

void LumoAppBase::SelectCursor(int number)
{
    mCursorNumber = number;
    ApplyCursor();
}

void LumoAppBase::SetCustomCursorsEnabled(bool on)
{
    mCustomCursors = on;
    ApplyCursor();
}

}  // namespace Lumo
