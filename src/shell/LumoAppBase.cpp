#include "shell/LumoAppBase.h"

#include "graphics/MemoryImage.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/RunningCopy.h"
#include "platform/SdlVideo.h"
#include "platform/Window.h"
#include "resources/PakInterface.h"
#include "shell/CRand.h"
#include "shell/CommonUtils.h"
#include "shell/MersenneRand.h"

#include <cstdio>
#include <cstdlib>

namespace Lumo {

LumoAppBase* gLumoAppBase = nullptr;

LumoAppBase::LumoAppBase()
{
    gLumoAppBase = this;
    gMemoryImageHost = this;
    mProgramDir = plat::ProgramDir();
    mLoadStartTick = plat::TickMs();
    SetTableString("DIALOG_BUTTON_OK", u"OK");
    SetTableString("DIALOG_BUTTON_CANCEL", u"CANCEL");
    SetTableString("UPDATE_CHECK_TITLE", u"Update Check");
    SetTableString("UPDATE_CHECK_BODY", u"Checking if there are any updates available for this product ...");
    SetTableString("UP_TO_DATE_TITLE", u"Up to Date");
    SetTableString("UP_TO_DATE_BODY", u"There are no updates available for this product at this time.");
    SetTableString("NEW_VERSION_TITLE", u"New Version");
    SetTableString("NEW_VERSION_BODY",
                   u"There is an update available for this product.  Would you like to visit the web site to "
                   u"download it?");
}

LumoAppBase::~LumoAppBase()
{
    Shutdown();
    mMainWindow.reset();
    WaitForLoadingThread();
    if (mCursorThread.joinable()) mCursorThread.join();
    plat::SetWindowTimer(0, 100, 0);
    if (gLumoAppBase == this) gLumoAppBase = nullptr;
    if (gMemoryImageHost == this) gMemoryImageHost = nullptr;
}

bool LumoAppBase::OnMainThread() const
{
    const std::thread::id main = mMainThreadId.load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

void LumoAppBase::Init()
{
    mMainThreadId = std::this_thread::get_id();
    if (mShutdown) return;

    PreInitHook();
    LoadSettingsFromRegistry();
    SetUserDataDir();
    if (!mCommandLineTaken) ParseCommandLine();
    if (mIsScreensaver) mOneCopyOnly = false;
    if (gPakInterface) gPakInterface->MountPak("main.pak");

    mNotifyMessageId = plat::RegisterWindowMessage(mProductName + "Notify");
    mRunningCopy = std::make_unique<plat::RunningCopy>(GetUserDataDir(), mProductName);
    if (!mRunningCopy->TryBecomeRunningCopy()) SignalRunningCopy();

    mInitTick = plat::TickMs();
    RandomSeed(mInitTick);
    if (mDemoPlayback) {
        std::string error;
        if (!LoadDemoFile(error)) {
            mDemoPlayback = false;
            ShowFatalPopup(error);
            ExitNow(0);
        }
    }
    gCRand.Seed(plat::TickMs());

    InitWindowsHook();
    CreateMainWindow();
    SetEffectsLevel(mEffectsVolume);
    SetMusicLevel(mMusicVolume);
    if (mIsScreensaver) SelectCursor(11);
    InitDoneHook();
    mInitDone = true;
}

bool LumoAppBase::LoadDemoFile(std::string& error)
{
    error = "Demo playback is not available in this build.";
    return false;
}

void LumoAppBase::Start()
{
    if (mShutdown) return;
    StartCursorThread();
    if (mStartLoaderOnRun) StartLoadingThread();
    if (mMainWindow) {
        mMainWindow->Show();
        mMainWindow->Raise();
    }
    const uint32_t now = plat::TickMs();
    mInMainLoop = true;
    mLastTimerTick = now;
    mNextDrawTime = now;
    RunMainLoop();
    mInMainLoop = false;
    WaitForLoadingThread();

    const int present = mPresentTime;
    std::string stats = FormatString("Seconds       = %g\r\n", double(plat::TickMs() - now) / 1000.0);
    stats += FormatString("Sleep Count   = %d\r\n", mSleepCount);
    stats += FormatString("Update Count  = %d\r\n", int(mUpdateCount));
    stats += FormatString("Draw Count    = %d\r\n", mDrawCount.load());
    stats += FormatString("Draw Time     = %d\r\n", mDrawTime);
    stats += FormatString("Screen Blt    = %d\r\n", present);
    if (mDrawTime + present > 0)
        stats += FormatString("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / (mDrawTime + present));
    plat::DebugOutput(stats);
    AfterMainLoopHook();
    SaveSettingsToRegistry();
}

void LumoAppBase::Shutdown()
{
    if (!OnMainThread()) {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown) return;
    mLoopBreak = true;
    mShutdown = true;
    ShutdownHook();
    if (mDemoPlayback) {
        SetMusicLevel(mSavedMusicLevel);
        SetEffectsLevel(mSavedEffectsLevel);
    }
    while (mCursorPollerActive) plat::SleepMs(10);
    if (mMainWindow) mMainWindow->Hide();
    if (mSaveSettingsAtShutdown) SaveSettingsToRegistry();
}

void LumoAppBase::ExitNow(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}

void LumoAppBase::SignalRunningCopy()
{
    if (!mOneCopyOnly) return;
    if (mRunningCopy) mRunningCopy->NotifyRunningCopy();
    ExitNow(0);
}

std::string LumoAppBase::BuildCrashInfo()
{
    const uint32_t seconds = (plat::TickMs() - mLoadStartTick) / 1000;
    std::string text = "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    text += FormatString("Time Loaded: %02d:%02d:%02d\r\n", int(seconds / 3600), int(seconds / 60 % 60),
                         int(seconds % 60));
    text += std::string("\r\nFullscreen: ") + (mIsWindowed ? "No" : "Yes");
    std::string thread = FormatString("%zu", std::hash<std::thread::id>()(mMainThreadId.load()));
    text += "\r\nPrimary ThreadId: " + thread + "\r\n";
    return text;
}

void LumoAppBase::HideAndSilence()
{
    SetMusicLevel(0.0);
    if (mMainWindow) mMainWindow->Hide();
    mHidden = true;
    ApplyCursor();
}

void LumoAppBase::ShowFatalPopup(const std::string& text)
{
    plat::ShowMessageBox(mTitle, text, plat::MessageButtons::Ok, plat::MessageIcon::Error);
}

int LumoAppBase::AskExitConfirmation(const std::string& header, const std::string& text)
{
    const plat::MessageAnswer answer =
        plat::ShowMessageBox(header, text, plat::MessageButtons::YesNo, plat::MessageIcon::Warning);
    return answer == plat::MessageAnswer::Yes ? 1000 : 1001;
}

void LumoAppBase::PostFatalError(const std::string& text, int status)
{
    if (OnMainThread()) {
        ShowFatalPopup(text);
        ExitNow(status);
    }
    std::lock_guard<std::mutex> lock(mFatalLock);
    if (mFatalPending) return;  // the first failure is the one reported
    mFatalText = text;
    mFatalStatus = status;
    mFatalPending = true;
}

void LumoAppBase::TakeFatalErrorFromOtherThread()
{
    if (!mFatalPending) return;
    std::string text;
    int status;
    {
        std::lock_guard<std::mutex> lock(mFatalLock);
        text = mFatalText;
        status = mFatalStatus;
    }
    ShowFatalPopup(text);
    ExitNow(status);
}

// String table.

std::string LumoAppBase::GetTableString(const std::string& key, const std::string& defaultText) const
{
    auto it = mStringTable.find(key);
    return it == mStringTable.end() ? defaultText : WideToNarrow(it->second);
}

void LumoAppBase::SetTableString(const std::string& key, const std::u16string& text) { mStringTable[key] = text; }

// Sound and music levels. Muting only changes what the players are given, never the
// stored volumes, so unmuting restores them.

void LumoAppBase::SetMusicLevel(double volume)
{
    mMusicVolume = volume;
    mAppliedMusicLevel = mMuteCount > 0 ? 0.0 : volume;
}

void LumoAppBase::SetEffectsLevel(double volume)
{
    mEffectsVolume = volume;
    mAppliedEffectsLevel = mMuteCount > 0 ? 0.0 : volume;
}

void LumoAppBase::ApplyLevels()
{
    SetMusicLevel(mMusicVolume);
    SetEffectsLevel(mEffectsVolume);
}

void LumoAppBase::MuteAll(bool automatic)
{
    ++mMuteCount;
    if (automatic) ++mAutoMuteCount;
    ApplyLevels();
}

void LumoAppBase::UnmuteAll(bool automatic)
{
    if (mMuteCount <= 0) return;
    --mMuteCount;
    if (automatic) --mAutoMuteCount;
    ApplyLevels();
}

// The set of live memory images, guarded because the loading thread makes images while
// the main thread draws.

void LumoAppBase::AddMemoryImage(MemoryImage* image)
{
    CriticalLockGuard guard(mImageSetLock);
    mMemoryImages.insert(image);
}

void LumoAppBase::ForgetMemoryImage(MemoryImage* image)
{
    CriticalLockGuard guard(mImageSetLock);
    mMemoryImages.erase(image);
    RemoveImage3DData(image);
}

void LumoAppBase::RecommitImages()
{
    CriticalLockGuard guard(mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->SettlePixels();
}

void LumoAppBase::DropImageNativeTables()
{
    CriticalLockGuard guard(mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->DeleteNativeTables();
}

void LumoAppBase::DropImageExtraData()
{
    CriticalLockGuard guard(mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->DeleteExtraData();
}

size_t LumoAppBase::MemoryImageCount()
{
    CriticalLockGuard guard(mImageSetLock);
    return mMemoryImages.size();
}

}  // namespace Lumo
