// Demo recording and playback: the demo file, the recording of queued messages and the
// replay of due commands.
#include "shell/LumoAppBase.h"

#include "platform/Window.h"
#include "widgets/WidgetManager.h"
#include "shell/MersenneRand.h"

namespace Lumo {

using namespace plat;

DemoSync LumoAppBase::DemoNow()
{
    return DemoSync{&mDemo, mDemoRecording, mDemoPlayback, mExitConfirmed, mUpdateCount};
}

bool LumoAppBase::LoadDemoFile(std::string& error)
{
    if (!mDemo.Load(mDemoFilePath, mProductVersion, mInitTick, error))
        return false;
    // The recorded seed, before anything random runs.
    RandomSeed(mInitTick);
    return true;
}

void LumoAppBase::SaveDemoFile()
{
    if (mDemoRecording)
        mDemo.Save(mDemoFilePath, mInitTick, mProductVersion, mUpdateCount);
}

void LumoAppBase::RecordQueuedMessage(const WindowMessage& message)
{
    const uint32_t m = message.message;
    if (m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK) {
        struct Button {
            uint32_t message;
            bool down;
            int value;
        };
        static constexpr Button kButtons[] = {
            {WM_LBUTTONDOWN, true, kDemoButtonLeft},         {WM_LBUTTONUP, false, kDemoButtonLeft},
            {WM_LBUTTONDBLCLK, true, kDemoButtonLeftDouble}, {WM_RBUTTONDOWN, true, kDemoButtonRight},
            {WM_RBUTTONUP, false, kDemoButtonRight},         {WM_RBUTTONDBLCLK, true, kDemoButtonRightDouble},
            {WM_MBUTTONDOWN, true, kDemoButtonMiddle},       {WM_MBUTTONUP, false, kDemoButtonMiddle},
        };
        const Button* button = nullptr;
        for (const Button& b : kButtons)
            if (b.message == m)
                button = &b;
        mDemo.RecordMouse(mUpdateCount, LowWordSigned(message.lParam), HighWordSigned(message.lParam),
                          button != nullptr, button && button->down, button ? button->value : 0);
        return;
    }
    switch (m) {
    case WM_MOUSEWHEEL:
        mDemo.RecordWheel(mUpdateCount, HighWordSigned(intptr_t(message.wParam)) / 120);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        mDemo.RecordKey(mUpdateCount, true, uint8_t(message.wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mDemo.RecordKey(mUpdateCount, false, uint8_t(message.wParam));
        break;
    case WM_CHAR:
        mDemo.RecordChar(mUpdateCount, uint8_t(message.wParam));
        break;
    case WM_SIZE:
        mDemo.RecordMinimized(mUpdateCount, message.wParam == SIZE_MINIMIZED);
        break;
    case WM_ACTIVATEAPP:
        if (mMainWindow && message.window == mMainWindow->Id())
            mDemo.RecordActivate(mUpdateCount, message.wParam != 0);
        break;
    case WM_CLOSE:
        mDemo.RecordClose(mUpdateCount);
        break;
    default:
        break;
    }
}

void LumoAppBase::RecordMouseInWindow(bool inside) { mDemo.RecordMouseInWindow(mUpdateCount, inside); }

void LumoAppBase::RecordLoadingDone() { mDemo.RecordLoadingDone(mUpdateCount); }

void LumoAppBase::ReplayDueDemoCommands()
{
    if (!mDemoPlayback)
        return;
    DemoCommand command;
    while (!mShutdown && mDemo.NextDueCommand(mUpdateCount, command)) {
        if (command.isShort || command.code == kDemoMouseMoveTo) {
            // Where the cursor thread draws the software cursor.
            mDemoCursorX = command.x;
            mDemoCursorY = command.y;
        }
        if (command.isShort) {
            // Positions were recorded in client coordinates; playback runs windowed at the
            // logical size, where the two coincide.
            if (command.code == kDemoShortMouseMove)
                mWidgetManager->MouseMove(command.x, command.y);
            else if (command.down)
                mWidgetManager->MouseDown(command.x, command.y, command.button);
            else
                mWidgetManager->MouseUp(command.x, command.y, command.button);
            continue;
        }
        switch (command.code) {
        case kDemoMouseMoveTo:
            mWidgetManager->MouseMove(command.x, command.y);
            break;
        case kDemoActivate:
            mHasFocus = command.value != 0;
            RefreshFocusState();
            if (mHasFocus && !mIsWindowed)
                mWidgetManager->MarkAllDirty();
            if (!mHasFocus && mUrlPending)
                ClearUrlPendingAndQuit(mPendingUrl);
            break;
        case kDemoMinimize: {
            const bool minimized = command.value != 0;
            if (mShutdown || minimized == mMinimized)
                break;
            mMinimized = minimized;
            if (minimized) {
                MuteAll(true);
            } else {
                UnmuteAll(true);
                mWidgetManager->MarkAllDirty();
            }
            RefreshFocusState();
            break;
        }
        case kDemoKeyDown:
            mWidgetManager->KeyDown(command.value);
            break;
        case kDemoKeyUp:
            mWidgetManager->KeyUp(command.value);
            break;
        case kDemoChar:
            mWidgetManager->KeyChar(char(command.value));
            break;
        case kDemoClose:
            Shutdown();
            break;
        case kDemoMouseEnter:
            mMouseInWindow = true;
            ApplyCursor();
            break;
        case kDemoMouseLeave:
            mWidgetManager->MouseLeftWindow();
            mMouseInWindow = false;
            ApplyCursor();
            break;
        case kDemoLoadingDone:
            mDemoLoadDoneFlag = true;
            break;
        case kDemoMouseWheel:
            mWidgetManager->MouseWheel(command.value);
            break;
        case kDemoDisplay:
            mIsWindowed = command.value != 0;
            mRefreshRate = command.refreshRate;
            break;
        default:
            break;
        }
    }
}

}  // namespace Lumo
