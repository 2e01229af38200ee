// System message boxes over the game: popup mode, plain and fatal boxes, and the error log
// that stands in for every box while the program runs as a screen saver.
#include "shell/LumoAppBase.h"

#include "graphics/DDInterface.h"
#include "platform/Cp1251.h"
#include "platform/MessageBox.h"
#include "base/CommonUtils.h"
#include "shell/ErrorLog.h"
#include "widgets/WidgetManager.h"

namespace Lumo {
namespace {

// The low four bits of flags choose the buttons and the next four the icon. A button value other
// than 1 or 4 leaves Ok alone, and an icon value other than 0x10 or 0x30 leaves Information. For
// example, flags 0x34 gives Yes/No with a Warning icon.
constexpr unsigned kButtonsMask = 0x0F;
constexpr unsigned kOkCancel = 1;
constexpr unsigned kYesNo = 4;
constexpr unsigned kIconMask = 0xF0;
constexpr unsigned kIconError = 0x10;
constexpr unsigned kIconWarning = 0x30;

// Callers get these integers back, whatever the platform box reports.
enum : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

}  // namespace

void LumoAppBase::EnterPopupMode()
{
    // Popup mode is set only in full screen with a display; in a window mInPopup is left as it
    // was.
    if (!mWindowedNow && mDDInterface)
        mInPopup = true;
}

void LumoAppBase::LeavePopupMode()
{
    if (!mWindowedNow)
        mInPopup = false;
    // The time spent in the box is no game time.
    ResetFrameTimer(false);
    // Key states from before the box are dropped, and a widget still holding the mouse capture
    // lets go of it.
    ClearKeyStates();
    if (mWidgetManager->mLastDownWidget)
        mWidgetManager->ReleaseMouseCapture();
}

int LumoAppBase::ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags)
{
    // A screen saver shows no box. The text goes to the error log and Ok is returned, so a Yes/No
    // question takes the Ok path.
    if (IsScreensaver()) {
        LogPopupText(text);
        return kIdOk;
    }
    plat::MessageButtons buttons = plat::MessageButtons::Ok;
    if ((flags & kButtonsMask) == kOkCancel)
        buttons = plat::MessageButtons::OkCancel;
    else if ((flags & kButtonsMask) == kYesNo)
        buttons = plat::MessageButtons::YesNo;
    plat::MessageIcon icon = plat::MessageIcon::Information;
    if ((flags & kIconMask) == kIconError)
        icon = plat::MessageIcon::Error;
    else if ((flags & kIconMask) == kIconWarning)
        icon = plat::MessageIcon::Warning;
    EnterPopupMode();
    const plat::MessageAnswer answer = plat::ShowMessageBox(caption, text, buttons, icon);
    LeavePopupMode();
    // Any answer other than Cancel, Yes or No is returned as kIdOk.
    switch (answer) {
    case plat::MessageAnswer::Cancel:
        return kIdCancel;
    case plat::MessageAnswer::Yes:
        return kIdYes;
    case plat::MessageAnswer::No:
        return kIdNo;
    default:
        return kIdOk;
    }
}

int LumoAppBase::ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, unsigned flags)
{
    // The text is narrowed and passed to the narrow overload with the same flags.
    return ShowMessageBox(WideToNarrow(text), WideToNarrow(caption), flags);
}

void LumoAppBase::ShowFatalPopup(const std::string& text)
{
    if (IsScreensaver()) {
        LogPopupText(text);
        return;
    }
    EnterPopupMode();
    // Once shutdown has begun no box appears, but popup mode is still entered and left around the
    // skipped call.
    if (!mShutdown)
        plat::ShowMessageBox(FatalErrorCaption(gLanguageCode), text, plat::MessageButtons::Ok,
                             plat::MessageIcon::Error);
    LeavePopupMode();
}

void LumoAppBase::ShowFatalPopupW(const std::u16string& text) { ShowFatalPopup(WideToNarrow(text)); }

// Appends to the error log kept under the user data directory.
void LumoAppBase::LogPopupText(const std::string& text) { AppendErrorLog(GetUserDataDir(), text); }

}  // namespace Lumo
