// The window procedure and the deferred-message pass: messages that must be answered at
// once are answered here, input and window-state messages wait in a queue that the main
// loop empties one per step, where no update or draw runs.
#include "shell/LumoAppBase.h"

#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/Cp1251.h"
#include "platform/DebugLog.h"
#include "platform/Presenter.h"
#include "platform/Window.h"
#include "base/CommonUtils.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Lumo {

using namespace plat;

namespace {

bool IsMouseMessage(uint32_t message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK; }

bool IsKeyDown(uint32_t message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

bool IsKeyUp(uint32_t message) { return message == WM_KEYUP || message == WM_SYSKEYUP; }

bool IsQueued(uint32_t message)
{
    switch (message) {
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_ACTIVATEAPP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL: return true;
    default: return IsMouseMessage(message);
    }
}

}  // namespace

intptr_t LumoAppBase::WindowProc(const WindowMessage& message)
{
    const bool isMain = mMainWindow && message.window == mMainWindow->Id();
    if (mIsScreensaver) {
        intptr_t result = 0;
        if (CheckScreensaverPassword(message, result)) return result;
    }
    switch (message.message) {
    case WM_SYSCHAR:
        if (ToggleFullscreenKey(char(message.wParam))) return 0;
        return DefaultWindowProc(message);
    case WM_ENDSESSION:
        Shutdown();
        return DefaultWindowProc(message);
    case WM_SETCURSOR:
        if (!mHidden) ApplyCursor();
        return 1;
    case WM_ERASEBKGND: return 1;
    case WM_DESTROY:
        plat::DebugOutput(FormatString("DESTROYED HWND: %d\r\n", int(message.window)));
        return DefaultWindowProc(message);
    case WM_ENABLE:
        mWindowDisabled = message.wParam == 0;
        return DefaultWindowProc(message);
    case WM_PAINT:
        if (mInitDone && !mHidden) {
            if (mInMainLoop) RequestRedraw();
            return 0;
        }
        return DefaultWindowProc(message);
    case WM_QUERYOPEN:
        if (!AllowRestore()) return 0;
        return DefaultWindowProc(message);
    case WM_ACTIVATEAPP:
        if (!mDemoPlayback && isMain) mHasFocus = message.wParam != 0;
        break;
    default:
        if (!IsQueued(message.message)) return DefaultWindowProc(message);
        break;
    }

    if (mInPopup) return DefaultWindowProc(message);
    const uint32_t key = uint32_t(message.wParam);
    if ((IsKeyDown(message.message) || IsKeyUp(message.message)) && (key == VK_CONTROL || key == VK_MENU)) {
        const bool down = IsKeyDown(message.message);
        if (key == VK_CONTROL) mCtrlDown = down;
        else mAltDown = down;
    }
    if (IsKeyDown(message.message) && FilterKeyDown(key, mCtrlDown, mAltDown)) return 0;
    if (mDemoPlayback) {
        if (message.message == WM_CHAR) HandleDemoKey(char(message.wParam));
        else if (message.message == WM_KEYDOWN) DeveloperKeyDown(key);
    }

    bool queue = true;
    if (!mQueuedMessages.empty()) {
        const uint32_t last = mQueuedMessages.back().message;
        const auto isColorChange = [](uint32_t m) { return m == WM_SYSCOLORCHANGE || m == WM_DISPLAYCHANGE; };
        if (last == WM_CLOSE) queue = false;  // nothing after a close until it is answered
        else if (message.message == WM_TIMER && last == WM_TIMER) queue = false;
        else if (isColorChange(message.message)) {
            for (const WindowMessage& queued : mQueuedMessages)
                if (isColorChange(queued.message)) queue = false;
        }
    }
    if (queue) mQueuedMessages.push_back(message);

    switch (message.message) {
    case WM_SIZE:
        mMinimizedSeen = message.wParam == SIZE_MINIMIZED;
        return DefaultWindowProc(message);
    case WM_SYSKEYDOWN:
        // Alt+F4 goes on to the default handling, which closes; other Alt keys stop here.
        if (key == VK_F4) return DefaultWindowProc(message);
        return 0;
    case WM_CLOSE:
        CloseMessageHook();
        return 0;
    default: return DefaultWindowProc(message);
    }
}

intptr_t LumoAppBase::DefaultWindowProc(const WindowMessage& message)
{
    const bool isMain = mMainWindow && message.window == mMainWindow->Id();
    if (isMain && message.message == mNotifyMessageId) {
        RestoreOnNotify(message.wParam, message.lParam);
        return 0;
    }
    if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4)
        PostWindowMessage({message.window, WM_CLOSE, 0, 0});
    return 0;
}

void LumoAppBase::RestoreOnNotify(uintptr_t wParam, intptr_t)
{
    if (wParam == 0 && mMainWindow) mMainWindow->Raise();
}

bool LumoAppBase::AllowRestore() { return !mWindowDisabled; }

bool LumoAppBase::FilterKeyDown(uint32_t, bool, bool) { return false; }

bool LumoAppBase::DeveloperKeyDown(uint32_t) { return true; }

bool LumoAppBase::ToggleFullscreenKey(char c)
{
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    // Alt+Enter switches the screen mode in the deferred pass; the player's profile, which
    // remembers the mode, belongs to the game. Alt+R is swallowed.
    return c == char(VK_RETURN) || c == 'r';
}

bool LumoAppBase::HandleQueuedMessages(bool oneOnly)
{
    while (!mQueuedMessages.empty()) {
        const WindowMessage message = mQueuedMessages.front();
        mQueuedMessages.pop_front();
        if (mDemoRecording && !mShutdown) RecordQueuedMessage(message);
        if (!mDemoPlayback) ApplyQueuedMessage(message);
        if (message.message == WM_CLOSE) RunCloseConfirmation();
        if (oneOnly) break;
    }
    return !mQueuedMessages.empty();
}

bool LumoAppBase::MapWindowToLogical(int& x, int& y) const
{
    if (!mMainWindow || !mDDInterface) return false;
    const Size client = mMainWindow->ClientSize();
    const int drawWidth = mDDInterface->GetDrawWidth(), drawHeight = mDDInterface->GetDrawHeight();
    // A minimized window has no size: the point stays as it is.
    if (client.width <= 0 || client.height <= 0 || drawWidth <= 0 || drawHeight <= 0) return false;
    // The draw buffer is shown letterboxed in the window, scaled where their sizes differ (a
    // window fitted to a small desktop).
    const SurfaceRect shown = LetterboxRect(client.width, client.height, drawWidth, drawHeight);
    const double bufferX = double(x - shown.left) * drawWidth / shown.Width();
    const double bufferY = double(y - shown.top) * drawHeight / shown.Height();
    if (!mDDInterface->Draws3D()) {
        // Without the 3-D route the logical screen is drawn pixel for pixel into the buffer.
        if (shown.left == 0 && shown.top == 0 && shown.Width() == drawWidth && shown.Height() == drawHeight)
            return false;
        x = int(bufferX);
        y = int(bufferY);
        return true;
    }
    // Before the 3-D route's first scene the view scale is not known: the point stays as it is.
    if (gViewScale <= 0.0f) return false;
    // The 3-D route scales the logical screen to the buffer's width and centres it
    // vertically; yOffset is the part of the view above it, in buffer pixels.
    const double scale = double(mLogicalWidth) / drawWidth;
    const int yOffset = int((gViewHeight / 2 - float(mLogicalHeight / 2)) / gViewScale);
    x = int(bufferX * scale);
    y = int((bufferY - yOffset) * scale);
    return true;
}

void LumoAppBase::ApplyQueuedMessage(const WindowMessage& message)
{
    const bool isMain = mMainWindow && message.window == mMainWindow->Id();
    const uint32_t m = message.message;
    if (m == WM_MOVE && isMain && mWindowedNow) {
        if (!mMainWindow->IsMinimized()) {
            // The message gives the client area's corner; the preferred position is the
            // window's outer corner, which the next window is placed by.
            const FrameMetrics frame = mMainWindow->Frame();
            mPreferredX = LowWordSigned(message.lParam) - frame.frameX;
            mPreferredY = HighWordSigned(message.lParam) - frame.caption - frame.frameY;
        }
    } else if (m == WM_SIZE && isMain && !mShutdown) {
        SetMinimized(message.wParam == SIZE_MINIMIZED);
        RefreshFocusState();
        if (message.wParam == SIZE_MAXIMIZED) SwitchScreenMode(false);
    } else if ((m == WM_SYSCOLORCHANGE || m == WM_DISPLAYCHANGE)) {
        mWidgetManager->SystemColoursChangedTree();
        mWidgetManager->MarkAllDirty();
    } else if (m == WM_ACTIVATEAPP && isMain) {
        // The focus is the one this activation gives, as a playback sets it from the recorded
        // one: an activation seen since then waits for its own turn.
        mHasFocus = message.wParam != 0;
        if (!mHidden && !mShutdown) {
            RefreshFocusState();
            if (mFocusState && !mWindowedNow) mWidgetManager->MarkAllDirty();
            if (mUrlPending && !mFocusState) ClearUrlPendingAndQuit(mPendingUrl);
        }
    } else if (IsMouseMessage(m) && !mHidden) {
        int x = LowWordSigned(message.lParam);
        int y = HighWordSigned(message.lParam);
        // Without a window size the point cannot be mapped and goes on as it is.
        MapWindowToLogical(x, y);
        mWidgetManager->MapMousePosition(x, y);
        mLastInputTime = mLastTimerTickMs;
        mWidgetManager->MouseMove(x, y);
        if (!mMouseInWindow) {
            if (mDemoRecording && !mShutdown) RecordMouseInWindow(true);
            mMouseInWindow = true;
            ApplyCursor();
        }
        // SDL keeps the mouse captured while a button is held, so no capture is taken here.
        switch (m) {
        case WM_LBUTTONDOWN: mWidgetManager->MouseDown(x, y, 1); break;
        case WM_LBUTTONUP:
            mWidgetManager->MouseUp(x, y, 1);
            break;
        case WM_LBUTTONDBLCLK: mWidgetManager->MouseDown(x, y, 2); break;
        case WM_RBUTTONDOWN: mWidgetManager->MouseDown(x, y, -1); break;
        case WM_RBUTTONUP:
            mWidgetManager->MouseUp(x, y, -1);
            break;
        case WM_RBUTTONDBLCLK: mWidgetManager->MouseDown(x, y, -2); break;
        case WM_MBUTTONDOWN: mWidgetManager->MouseDown(x, y, 3); break;
        case WM_MBUTTONUP:
            mWidgetManager->MouseUp(x, y, 3);
            break;
        default: break;
        }
    } else if (m == WM_MOUSEWHEEL) {
        mWidgetManager->MouseWheel(HighWordSigned(intptr_t(message.wParam)) / 120);
    } else if (IsKeyDown(m)) {
        mLastInputTime = mLastTimerTickMs;
        if (IsScreenModeKey(message)) {
            if (!mWindowedRefused && !mFullScreenRefused) SwitchScreenModeByKey();
        } else if (message.wParam == 'D' && mWidgetManager->mKeyDown[VK_CONTROL] &&
                   mWidgetManager->mKeyDown[VK_MENU]) {
            // Silent: the desktop has no system sound to confirm the toggle with.
            mDeveloperKeys = !mDeveloperKeys;
        } else if (!mDeveloperKeys || !DeveloperKeyDown(uint32_t(message.wParam))) {
            mWidgetManager->KeyDown(int(message.wParam));
        } else if (message.wParam < WidgetManager::kNumKeys) {
            // A swallowed key is still held: Ctrl+Alt+D turns the developer keys off again.
            mWidgetManager->mKeyDown[message.wParam] = true;
        }
    } else if (IsKeyUp(m)) {
        mLastInputTime = mLastTimerTickMs;
        mWidgetManager->KeyUp(int(message.wParam));
    } else if (m == WM_CHAR) {
        mLastInputTime = mLastTimerTickMs;
        mWidgetManager->KeyChar(char(message.wParam));
    } else if (m == WM_TIMER && !mHidden && mInMainLoop) {
        const uint32_t now = plat::TickMs();
        if (now - mLastTimerTickMs > 500) mTimerGapTick = now;
        mLastTimerTickMs = now;
        // A pending web address ends when the browser took the focus or after a time-out,
        // counted only once the timer has run 5 s without a gap.
        if (mUrlPending && now - mTimerGapTick > 5000) {
            if (now - mUrlOpenTick > 8000 && !mHasFocus) ClearUrlPendingAndQuit(mPendingUrl);
            else if (now - mUrlOpenTick > 12000 && mHasFocus) ClearUrlPending(mPendingUrl);
        }
        // The point is the window's; the window may be larger than the game's screen (full
        // screen on a large desktop) or smaller (a window fitted to a small one).
        const MousePoint mouse = LastMousePoint();
        const Size client = mMainWindow ? mMainWindow->ClientSize() : Size{};
        const bool inside =
            mouse.inside && mouse.x >= 0 && mouse.y >= 0 && mouse.x < client.width && mouse.y < client.height;
        if (inside != mMouseInWindow) {
            if (mDemoRecording && !mShutdown) RecordMouseInWindow(inside);
            if (!inside) mWidgetManager->MouseLeftWindow();
            mMouseInWindow = inside;
            ApplyCursor();
        }
    }
}

void LumoAppBase::RunCloseConfirmation()
{
    const std::string header = Utf8ToCp1251("ВНИМАНИЕ");
    const std::string text = Utf8ToCp1251("Выйти из игры?");
    if (AskExitConfirmation(header, text) != 1001) {
        mExitConfirmed = true;
        Shutdown();
    }
}

// A minimised window is silent; coming back unmutes and repaints the whole screen.
void LumoAppBase::SetMinimized(bool minimized)
{
    if (minimized == mMinimized)
        return;
    mMinimized = minimized;
    if (minimized) {
        MuteAll(true);
    } else {
        UnmuteAll(true);
        mWidgetManager->MarkAllDirty();
    }
}

void LumoAppBase::RefreshFocusState()
{
    const bool focused = mHasFocus && !mMinimized;
    if (focused == mFocusState) return;
    mFocusState = focused;
    if (focused) {
        UnmuteAll(true);
        mWidgetManager->GotFocus();
        GotFocus();
    } else {
        MuteAll(true);
        mWidgetManager->LostFocus();
        LostFocus();
        // SDL gives up its mouse capture with the focus by itself.
        mWidgetManager->ReleaseWidgetRefs();
    }
}

bool LumoAppBase::IsScreenModeKey(const WindowMessage& message)
{
    return message.message == WM_SYSKEYDOWN && message.wParam == VK_RETURN;
}

void LumoAppBase::SwitchScreenModeByKey()
{
    SwitchScreenMode(!mIsWindowed);
    ClearKeyStates();
}

void LumoAppBase::ClearKeyStates()
{
    std::fill(std::begin(mWidgetManager->mKeyDown), std::end(mWidgetManager->mKeyDown), false);
    mCtrlDown = false;
    mAltDown = false;
}

void LumoAppBase::HandleDemoKey(char c)
{
    // A point before the demo's start is its start: the target never wraps around to an
    // update count the demo cannot reach.
    const auto fastForwardBeforeEnd = [this](int ms) {
        mDemoFastForwardTo = uint32_t(std::max<int64_t>(int64_t(mDemo.mDemoEndUpdateCount) - ms / mTickPeriod, 0));
    };
    switch (c) {
    case '+': mSpeedFactor *= 1.5; break;
    case '-': mSpeedFactor /= 1.5; break;
    case '=': mSpeedFactor = 1.0; break;
    case '0': fastForwardBeforeEnd(0); break;
    case '4': fastForwardBeforeEnd(120000); break;
    case '5': fastForwardBeforeEnd(90000); break;
    case '6': fastForwardBeforeEnd(60000); break;
    case '7': fastForwardBeforeEnd(30000); break;
    case '8': fastForwardBeforeEnd(10000); break;
    case '9': fastForwardBeforeEnd(5000); break;
    case 'M':
    case 'm': mDemoFastForward = true; break;
    case 'N':
    case 'n':
        mDemoFastForwardTo = mUpdateCount + 1;
        mDemoFastForwardDraw = true;
        break;
    case 'P':
    case 'p':
        mHalted = !mHalted;
        ResetFrameTimer(false);
        break;
    case 'S':
    case 's': ToggleSoundMute(); break;
    case 'J':
    case 'j': ShowJumpToTime(); break;
    case 'L':
    case 'l': ShowMarkerList(); break;
    default: break;
    }
}

bool LumoAppBase::CheckScreensaverPassword(const WindowMessage& message, intptr_t& result)
{
    if (mSaverCheckDone) return false;
    const bool isMain = mMainWindow && message.window == mMainWindow->Id();
    const uint32_t m = message.message;
    bool ending = false;
    if (m == WM_MOUSEMOVE) {
        const int x = LowWordSigned(message.lParam);
        const int y = HighWordSigned(message.lParam);
        if (mSaverMouseX < 0) {
            // The first position seen is where the pointer rested when the saver started.
            mSaverMouseX = x;
            mSaverMouseY = y;
        } else if (x != mSaverMouseX || y != mSaverMouseY) {
            mSaverMouseX = x;
            mSaverMouseY = y;
            ++mSaverMoveCount;
        }
        if (mSaverMoveCount < 4) {
            result = 0;
            return true;
        }
        ending = true;
    } else if (m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_KEYDOWN ||
               m == WM_SYSKEYDOWN || m == WM_CLOSE || (m == WM_ACTIVATEAPP && message.wParam == 0)) {
        ending = true;
    }
    if (ending && isMain) {
        mSaverCheckDone = true;
        PostWindowMessage({message.window, WM_CLOSE, 0, 0});
    }
    return false;
}

}  // namespace Lumo
