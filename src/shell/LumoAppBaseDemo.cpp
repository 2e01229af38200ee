// Demo recording and playback: the demo file, the recording of queued messages and the
// replay of due commands.
#include "shell/LumoAppBase.h"

#include "platform/Clock.h"
#include "platform/Window.h"
#include "base/CommonUtils.h"
#include "shell/CrashCatcher.h"
#include "shell/DemoDialogs.h"
#include "widgets/EditWidget.h"
#include "widgets/ListWidget.h"
#include "widgets/WidgetManager.h"
#include "base/MersenneRand.h"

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
    if (!mDemoRecording)
        return;
    // An idle command at the last update carries the stream to the end of the run, so the
    // playback runs the updates after the last input too.
    mDemo.RecordIdle(mUpdateCount);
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
        // Playback moves the mouse on the logical screen, whatever window the demo was
        // recorded in.
        int x = LowWordSigned(message.lParam), y = HighWordSigned(message.lParam);
        MapWindowToLogical(x, y);
        mWidgetManager->MapMousePosition(x, y);
        mDemo.RecordMouse(mUpdateCount, x, y, button != nullptr, button && button->down, button ? button->value : 0);
        return;
    }
    switch (m) {
    case WM_MOUSEWHEEL:
        mDemo.RecordWheel(mUpdateCount, HighWordSigned(intptr_t(message.wParam)) / 120);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt+Enter reaches no widget: it switches the screen mode, which the playback does
        // too, with the window re-created and the keys let go at the same point. Refused, it
        // does nothing at all.
        if (IsScreenModeKey(message)) {
            if (!mWindowedRefused && !mFullScreenRefused) mDemo.RecordScreenModeKey(mUpdateCount);
            break;
        }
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
            SetMinimized(minimized);
            RefreshFocusState();
            break;
        }
        case kDemoKeyDown:
            mWidgetManager->KeyDown(command.value);
            break;
        case kDemoScreenModeKey:
            SwitchScreenModeByKey();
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
            // The mode changed without a switch: the crash text names the one in force.
            gCrashCatcher.SetCrashInfo(BuildCrashInfo(), mLoadStartTick);
            break;
        default:
            break;
        }
    }
}

namespace {

constexpr int kMarkerListDialogId = 9001;
constexpr int kJumpToTimeDialogId = 9002;

bool IsInputMessage(uint32_t m)
{
    return (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) || m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR ||
           m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

}  // namespace

int LumoAppBase::RunToolDialog(Dialog* dialog, int id, Widget* focus, const std::function<void()>& eachStep)
{
    // The game stands still while the dialog is open, and only the live input reaches it:
    // in playback the recorded input waits in the stream.
    dialog->mId = id;
    dialog->mPriority = 0x7FFFFFFF;
    AddDialogWithId(id, dialog);
    if (focus)
        mWidgetManager->SetFocus(focus);
    while (!mShutdown && dialog->mResult == Dialog::NoResult) {
        WindowMessage message;
        // Input after the answer is for what comes next.
        while (dialog->mResult == Dialog::NoResult && PeekWindowMessage(message)) {
            if (message.message == WM_CLOSE) {
                // Closing ends the dialog; the close itself is answered afterwards.
                dialog->mResult = Dialog::IdNo;
                PostWindowMessage(message);
                break;
            }
            if (IsInputMessage(message.message))
                ApplyQueuedMessage(message);
            else
                WindowProc(message);
        }
        if (eachStep)
            eachStep();
        DrawFrame();
        plat::SleepMs(10);
    }
    ResetFrameTimer(false);
    return dialog->mResult;
}

int LumoAppBase::ShowMarkerList()
{
    auto* dialog = new MarkerListDialog(
        MarkerChoices(mDemo.mDemoMarkers, mUpdateCount, mDemo.mDemoEndUpdateCount, mTickPeriod), mUpdateCount);
    dialog->Resize(mLogicalWidth / 2 - 220, mLogicalHeight / 2 - 240, 440, 480);
    const int result = RunToolDialog(dialog, kMarkerListDialogId);
    // OK takes the selected marker as a double click would.
    if (result == Dialog::IdYes && dialog->mTarget == 0 && dialog->mList->mSelectIdx >= 0)
        dialog->OnListClicked(0, dialog->mList->mSelectIdx, 2);
    if (dialog->mTarget != 0)
        mDemoFastForwardTo = dialog->mTarget;
    CloseDialogById(kMarkerListDialogId);
    return result;
}

int LumoAppBase::ShowJumpToTime()
{
    const std::string key = "SOFTWARE\\" + StripTrailingSeparator(mRegistryKey);
    std::string lastTime;
    if (!mRegistryKey.empty()) {
        // Kept directly in the settings, outside the demo's synchronisation.
        if (const auto value = mRegistry.Store().ReadValue(key, "DemoJumpTime"); value && value->bytes.size() <= 1000)
            lastTime = value->bytes.substr(0, value->bytes.find('\0'));
    }
    auto* dialog = new JumpToTimeDialog(lastTime);
    dialog->Resize(mLogicalWidth / 2 - 220, mLogicalHeight / 2 - 90, 440, 180);
    const int result = RunToolDialog(dialog, kJumpToTimeDialogId, dialog->mEdit);
    if (result == Dialog::IdYes) {
        const std::string typed = dialog->TypedTime();
        if (!mRegistryKey.empty())
            mRegistry.Store().WriteValue(key, "DemoJumpTime", plat::kSettingString, typed + '\0');
        mDemoFastForwardTo = uint32_t(JumpTimeTarget(typed, mDemo.mDemoEndUpdateCount, mTickPeriod));
    }
    CloseDialogById(kJumpToTimeDialogId);
    return result;
}

void LumoAppBase::ToggleSoundMute()
{
    if (GetMusicLevel() == 0.0) {
        SetMusicLevel(mSavedMusicLevel);
    } else {
        mSavedMusicLevel = mMusicVolume;
        SetMusicLevel(0.0);
    }
    if (GetEffectsLevel() == 0.0) {
        SetEffectsLevel(mSavedEffectsLevel);
    } else {
        mSavedEffectsLevel = mEffectsVolume;
        SetEffectsLevel(0.0);
    }
}

}  // namespace Lumo
