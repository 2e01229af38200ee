/*
 * Implements the application object's life cycle and its shared services. The constructor
 * publishes the object through three globals and builds the widget and resource managers. Init
 * prepares the settings, the single-copy check, demo playback, the window and the sound players;
 * Start runs the main loop and reports its timing; Shutdown and the destructor tear everything
 * down in order. Failures from other threads are stored under mFatalLock and shown by the main
 * thread. The volume setters keep the stored levels apart from what the players receive while
 * muted. Every access to the live-image set and the shared-image map goes through ImageSetGuard.
 */
#include "shell/LumoAppBase.h"

#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "audio/FModMusicInterface.h"
#include "audio/MusicInterface.h"
#include "graphics/DDImage.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDInterface.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/Clipboard.h"
#include "platform/Mixer.h"
#include "resources/ImageLib.h"
#include "resources/ResourceManager.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Folders.h"
#include "platform/HeapThresholds.h"
#include "platform/MessageBox.h"
#include "platform/RunningCopy.h"
#include "platform/SdlVideo.h"
#include "platform/TextInput.h"
#include "platform/Window.h"
#include "resources/PakInterface.h"
#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "shell/CrashCatcher.h"
#include "base/MersenneRand.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>

namespace Lumo {

// Set by the constructor; the destructor clears it only while it still points at that object.
LumoAppBase* gLumoAppBase = nullptr;

namespace {

// The display's lock first, then the image set's own: the display holds its lock when it
// makes and deletes images, so every path here takes the two in that order as well.
class ImageSetGuard {
public:
    // With no display, only the image set's own lock is taken; the destructor releases the locks
    // in reverse order.
    ImageSetGuard(DDInterface* display, CriticalLock& own) : mDisplay(display ? &display->GetLock() : nullptr), mOwn(own)
    {
        if (mDisplay) mDisplay->Enter();
        mOwn.Enter();
    }
    ~ImageSetGuard()
    {
        mOwn.Leave();
        if (mDisplay) mDisplay->Leave();
    }
    ImageSetGuard(const ImageSetGuard&) = delete;
    ImageSetGuard& operator=(const ImageSetGuard&) = delete;

private:
    CriticalLock* mDisplay;
    CriticalLock& mOwn;
};

}  // namespace

// The three globals point at this object before any member is built. The English defaults below
// stay in effect until SetTableString replaces a key.
LumoAppBase::LumoAppBase()
{
    gLumoAppBase = this;
    gMemoryImageHost = this;
    gWidgetAppLink = this;
    mAspectRatio.Set(4, 3);
    mProgramDir = plat::ProgramDir();
    mProductVersion = ReadFileProductVersion("/proc/self/exe");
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
    mWidgetManager = std::make_unique<WidgetManager>(this);
    mResourceManager = std::make_unique<ResourceManager>(this);
}

// Decoding ahead stops first, and Shutdown runs before anything is destroyed. Dialogs and deferred
// widget deletions go while the widget manager still exists. Shared images are deleted under the
// guard before the display is reset, because the guard takes the display's lock. The music player
// and sound manager go before the mixer they were given. Then the loading thread is waited for and
// the cursor thread joined.
LumoAppBase::~LumoAppBase()
{
    mImageDecodeAhead.Stop();
    Shutdown();
    // A scene that could not set its render target: the 3-D route may not have worked.
    if (g3DTargetFailed && !mIsScreensaver) {
        const std::string caption =
            mCaptionPrefix + " " + GetTableString("HARDWARE_ACCEL_CONFIRMATION", "Hardware Acceleration Confirmation");
        const std::string text = GetTableString(
            "HARDWARE_ACCEL_NOT_WORKING",
            "Hardware Acceleration may not have been working correctly during this session.\r\nIf you noticed "
            "graphics problems, you may want to turn off Hardware Acceleration.\r\nWould you like to keep Hardware "
            "Acceleration switched on?");
        constexpr unsigned kYesNoQuestion = 0x24;  // MB_YESNO | MB_ICONQUESTION
        constexpr int kAnswerNo = 7;               // IDNO
        // Answering No turns 3-D off in the saved settings, so it affects the next run.
        if (ShowMessageBox(text, caption, kYesNoQuestion) == kAnswerNo) WriteRegBool("Is3D", false);
    }
    RemoveAllDialogs();
    FlushDeferredDeletes();
    mWidgetManager.reset();
    mResourceManager.reset();
    {
        ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
        for (auto& [key, slot] : mSharedImages) delete slot.mImage;
        mSharedImages.clear();
    }
    mDDInterface.reset();
    mMusicInterface.reset();
    mSoundManager.reset();
    mMixer.reset();
    mMainWindow.reset();
    WaitForLoadingThread();
    if (mCursorThread.joinable()) mCursorThread.join();
    plat::SetWindowTimer(0, 100, 0);
    // Each global is cleared only if it still names this object, so another object registered
    // later stays registered.
    if (gLumoAppBase == this) gLumoAppBase = nullptr;
    if (gMemoryImageHost == this) gMemoryImageHost = nullptr;
    if (gWidgetAppLink == this) gWidgetAppLink = nullptr;
    SaveDemoFile();
}

// Until Init records an id, mMainThreadId holds the default id, so every thread counts as the main
// thread; a Shutdown called before Init therefore acts at once.
bool LumoAppBase::OnMainThread() const
{
    const std::thread::id main = mMainThreadId.load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

void LumoAppBase::Init()
{
    // Recorded before the mShutdown check, so OnMainThread and BuildCrashInfo see the right thread
    // even when Init returns early.
    mMainThreadId = std::this_thread::get_id();
    if (mShutdown) return;

    plat::SetHeapThresholds();
    PreInitHook();
    LoadSettingsFromRegistry();
    SetUserDataDir();
    gCrashCatcher.SetReportFolder(GetUserDataDir());
    if (!mCommandLineTaken) ParseCommandLine();
    // A screen saver never enforces a single copy, so SignalRunningCopy below does nothing for it.
    if (mIsScreensaver) mOneCopyOnly = false;
    if (gPakInterface) gPakInterface->MountPak("main.pak");

    mNotifyMessageId = plat::RegisterWindowMessage(mProductName + "Notify");
    mRunningCopy = std::make_unique<plat::RunningCopy>(GetUserDataDir(), mProductName);
    // When another copy holds the claim, SignalRunningCopy notifies it and ends this process with
    // status 0, unless mOneCopyOnly is clear.
    if (!mRunningCopy->TryBecomeRunningCopy()) SignalRunningCopy();

    mInitTick = plat::TickMs();
    RandomSeed(mInitTick);
    if (mDemoPlayback) {
        std::string error;
        if (!LoadDemoFile(error)) {
            mDemoPlayback = false;
            ShowFatalPopup(error);
            // A demo that cannot be played is a failure: the status says so to whoever
            // started the program.
            ExitNow(1);
        }
    }
    gCRand.Seed(plat::TickMs());

    // Before the hook, which may start decoding images ahead on a thread of their own; and
    // only here: registered again later, a codec its first decoding found unusable would
    // come back.
    ImageLib::LoadJ2KLibrary();
    InitWindowsHook();
    mWidgetManager->SetMouseMapping(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));
    CreateMainWindow();
    if (mDemoPlayback) {
        // Every recording starts with the display's mode.
        bool windowed = true;
        mDemo.ReplayDisplay(mUpdateCount, windowed, mRefreshRate);
        mIsWindowed = windowed;
    }
    // The sound manager is built only if none exists yet. Without sound no mixer is opened, so the
    // manager and the players get a null mixer.
    if (!mSoundManager) {
        if (!mNoSound) mMixer = plat::Mixer::OpenDevice();
        mSoundManager = std::make_unique<DSoundManager>(mMixer, mUseFmod);
    }
    // The levels are applied after the players exist, so the stored volumes (or 0 while muted)
    // reach them.
    SetEffectsLevel(mEffectsVolume);
    mMusicInterface.reset(MakeMusicPlayer());
    SetMusicLevel(mMusicVolume);
    if (mIsScreensaver) SelectCursor(11);
    PrepareCrashReport();
    ShowPendingCrashReport();
    InitDoneHook();
    // Set last, only after every step above has run.
    mInitDone = true;
}

// Update and draw timing both start from the same tick. Once the loop ends, deferred deletions are
// flushed and the loading thread is waited for before the statistics are printed.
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
    FlushDeferredDeletes();
    mInMainLoop = false;
    WaitForLoadingThread();

    const int present = mPresentTime;
    std::string stats = FormatString("Seconds       = %g\r\n", double(plat::TickMs() - now) / 1000.0);
    stats += FormatString("Sleep Count   = %d\r\n", mSleepCount);
    stats += FormatString("Update Count  = %d\r\n", int(mUpdateCount));
    stats += FormatString("Draw Count    = %d\r\n", mDrawCount.load());
    stats += FormatString("Draw Time     = %d\r\n", mDrawTime);
    stats += FormatString("Screen Blt    = %d\r\n", present);
    // The check avoids a division by zero. For example, 600 draws over 4000 + 1000 gives 600 *
    // 1000 / 5000 = 120.
    if (mDrawTime + present > 0)
        stats += FormatString("Avg FPS       = %d\r\n", mDrawCount.load() * 1000 / (mDrawTime + present));
    plat::DebugOutput(stats);
    AfterMainLoopHook();
    SaveSettingsToRegistry();
}

// From any thread other than the main one it only raises mShutdownRequested and returns. On the
// main thread the mShutdown flag makes a second call do nothing, and mLoopBreak ends the main
// loop.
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
    if (mMusicInterface) mMusicInterface->StopAllSongs();
    if (mMainWindow) mMainWindow->Hide();
    if (mSaveSettingsAtShutdown) SaveSettingsToRegistry();
}

// std::exit does not destroy automatic objects on any stack, so destructors of objects living on a
// stack, this one included, do not run.
void LumoAppBase::ExitNow(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}

void LumoAppBase::SignalRunningCopy()
{
    // With mOneCopyOnly clear, this copy keeps running.
    if (!mOneCopyOnly) return;
    if (mRunningCopy) mRunningCopy->NotifyRunningCopy();
    ExitNow(0);
}

std::string LumoAppBase::BuildCrashInfo()
{
    // Measured from construction; 3725 seconds prints as 01:02:05.
    const uint32_t seconds = (plat::TickMs() - mLoadStartTick) / 1000;
    std::string text = "Product: " + mProductName + "\r\n";
    text += "Version: " + mProductVersion + "\r\n";
    text += FormatString("Time Loaded: %02d:%02d:%02d\r\n", int(seconds / 3600), int(seconds / 60 % 60),
                         int(seconds % 60));
    text += std::string("\r\nFullscreen: ") + (mIsWindowed ? "No" : "Yes");
    // std::thread::id has no portable integer form, so the report shows its hash.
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

void LumoAppBase::PostFatalError(const std::string& text, int status)
{
    // On the main thread this never returns.
    if (OnMainThread()) {
        ShowFatalPopup(text);
        ExitNow(status);
    }
    std::lock_guard<std::mutex> lock(mFatalLock);
    // Later failures are dropped until the main thread shows the first one and ends the program.
    if (mFatalPending) return;  // the first failure is the one reported
    mFatalText = text;
    mFatalStatus = status;
    mFatalPending = true;
}

// Handed-over messages are moved out under the lock and shown after it is released, so a thread
// posting another message is not blocked while a box is open. mFatalPending is never cleared here,
// because ExitNow ends the process.
void LumoAppBase::TakeFailuresFromOtherThreads()
{
    if (mMessagesPending) {
        std::vector<std::string> texts;
        {
            std::lock_guard<std::mutex> lock(mFatalLock);
            texts.swap(mHandedOverMessages);
            mMessagesPending = false;
        }
        for (const std::string& text : texts) ShowFatalPopup(text);
    }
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
    // A missing key returns the default unchanged; stored text is UTF-16 and is converted to
    // narrow text.
    return it == mStringTable.end() ? defaultText : WideToNarrow(it->second);
}

void LumoAppBase::SetTableString(const std::string& key, const std::u16string& text) { mStringTable[key] = text; }

void LumoAppBase::LoadResourceManifest()
{
    // A manifest that cannot be read ends the program with status 1 through ReportResourceError.
    if (!mResourceManager->ReadManifest("properties\\resources.xml")) ReportResourceError(true);
}

void LumoAppBase::DecodeGroupImagesAhead(const std::vector<std::string>& groups)
{
    std::vector<ImageDecodeAhead::Request> files;
    for (const std::string& group : groups) {
        std::vector<ImageDecodeAhead::Request> more = mResourceManager->GroupImageFiles(group);
        // The requests of every group are joined in the order the groups are given and handed to a
        // single Start.
        files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    mImageDecodeAhead.Start(std::move(files));
}

void LumoAppBase::StopDecodingAhead()
{
    mImageDecodeAhead.Stop();
    // The decoding thread's heap would keep the pages of the work buffers it freed.
    malloc_trim(0);
}

void LumoAppBase::ReportResourceError(bool exitAfter)
{
    const std::string text = mResourceManager->GetErrorMessage();
    if (exitAfter) {
        // The program cannot go on without its resources: it ends with a failure status,
        // not as a clean quit.
        PostFatalError(text, 1);
        return;
    }
    if (OnMainThread()) {
        ShowFatalPopup(text);
        return;
    }
    // Only the main thread shows a message box; it does at its next timing step.
    std::lock_guard<std::mutex> lock(mFatalLock);
    mHandedOverMessages.push_back(text);
    mMessagesPending = true;
}

void LumoAppBase::PutTextOnClipboard(const std::string& text)
{
    // During demo playback the clipboard is left untouched.
    if (mDemoPlayback) return;
    plat::PutClipboardText(text);
}

void LumoAppBase::SetTextInputRect(const Rect& rect)
{
    plat::SetTextInputRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight);
}

// True only when a display exists and 3-D is enabled on it.
bool LumoAppBase::MarkDisplayChanged() { return mDDInterface && mDDInterface->Is3DEnabled(); }

// Sound and music levels. Muting only changes what the players are given, never the
// stored volumes, so unmuting restores them.

MusicInterface* LumoAppBase::MakeMusicPlayer()
{
    // The caller owns the result, and Init puts it in mMusicInterface. Without sound it is a plain
    // MusicInterface; otherwise FMod or Bass, both given the shared mixer.
    if (mNoSound) return new MusicInterface();
    if (mUseFmod) return new FModMusicInterface(mMixer);
    return new BassMusicInterface(mMixer);
}

void LumoAppBase::PlaySoundByIdPanned(int id, int pan)
{
    if (!mSoundManager) return;
    // No sound manager, or an id that makes no instance, plays nothing.
    if (SoundInstance* sound = mSoundManager->CreateInstance(id)) {
        sound->SetPan(pan);
        sound->Play(false, true);
    }
}

void LumoAppBase::PlaySoundById(int id)
{
    if (!mSoundManager) return;
    if (SoundInstance* sound = mSoundManager->CreateInstance(id)) sound->Play(false, true);
}

double LumoAppBase::GetMixerVolume() { return mSoundManager ? mSoundManager->GetSystemVolume() : 0.0; }

// The value is stored as the effects volume and passed to the system volume with no regard to
// muting.
void LumoAppBase::SetMixerVolume(double volume)
{
    mEffectsVolume = volume;
    if (mSoundManager) mSoundManager->SetSystemVolume(volume);
}

// Example: with mMuteCount 2, SetMusicLevel(0.5) stores 0.5 but gives the player 0; after two
// UnmuteAll calls, ApplyLevels gives it 0.5.
void LumoAppBase::SetMusicLevel(double volume)
{
    mMusicVolume = volume;
    mAppliedMusicLevel = mMuteCount > 0 ? 0.0 : volume;
    if (mMusicInterface) mMusicInterface->SetMasterMusicVolume(mAppliedMusicLevel);
}

void LumoAppBase::SetEffectsLevel(double volume)
{
    mEffectsVolume = volume;
    mAppliedEffectsLevel = mMuteCount > 0 ? 0.0 : volume;
    if (mSoundManager) mSoundManager->SetMasterFactor(mAppliedEffectsLevel);
}

void LumoAppBase::ApplyLevels()
{
    SetMusicLevel(mMusicVolume);
    SetEffectsLevel(mEffectsVolume);
}

void LumoAppBase::MuteAll(bool automatic)
{
    // Mutes nest: each MuteAll needs a matching UnmuteAll before the levels return.
    ++mMuteCount;
    if (automatic) ++mAutoMuteCount;
    ApplyLevels();
}

void LumoAppBase::UnmuteAll(bool automatic)
{
    // An unmute at a count of 0 is ignored, so the count never goes negative.
    if (mMuteCount <= 0) return;
    --mMuteCount;
    if (automatic) --mAutoMuteCount;
    ApplyLevels();
}

// The set of live memory images, guarded because the loading thread makes images while
// the main thread draws.

void LumoAppBase::AddMemoryImage(MemoryImage* image)
{
    // A std::set, so adding the same image twice keeps one entry.
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    mMemoryImages.insert(image);
}

void LumoAppBase::ForgetMemoryImage(MemoryImage* image)
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    // Erasing a pointer that is not in the set changes nothing; the 3-D data is removed while the
    // guard is still held.
    mMemoryImages.erase(image);
    RemoveImage3DData(image);
}

NativeDisplay* LumoAppBase::GetNativeDisplay() { return mDDInterface.get(); }

void LumoAppBase::RemoveImage3DData(MemoryImage* image)
{
    if (mDDInterface) mDDInterface->Remove3DData(image);
}

bool LumoAppBase::ReadTexturePixels(MemoryImage* image)
{
    // False when there is no display.
    return mDDInterface && mDDInterface->GetD3D()->ReadBackPixels(image);
}

void LumoAppBase::RecommitImages()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->SettlePixels();
}

void LumoAppBase::DropImageNativeTables()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->DeleteNativeTables();
}

void LumoAppBase::DropImageExtraData()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    for (MemoryImage* image : mMemoryImages) image->DeleteExtraData();
}

size_t LumoAppBase::MemoryImageCount()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    return mMemoryImages.size();
}

// Pixels already decoded ahead for this path are moved into the new image without a copy;
// otherwise the file is decoded now. Returns null without a display or when the file cannot be
// loaded. The second argument is not used.
DDImage* LumoAppBase::LoadImageAsSurface(const std::string& path, bool)
{
    if (!mDDInterface) return nullptr;
    ImageDecodeAhead::Pixels ahead = mImageDecodeAhead.Take(path, ImageLib::gAlphaComposeColor);
    if (ahead.bits) {
        DDImage* image = new DDImage(mDDInterface.get());
        image->mFilePath = path;
        image->AdoptPixels(std::move(ahead.bits), ahead.width, ahead.height);
        return image;
    }
    std::unique_ptr<ImageLib::Image> loaded = ImageLib::LoadImageFile(path, true);
    if (!loaded) return nullptr;
    DDImage* image = new DDImage(mDDInterface.get());
    image->mFilePath = path;
    image->SetPixels(loaded->mBits.data(), loaded->mWidth, loaded->mHeight, true);
    return image;
}

DDImage* LumoAppBase::WrapImageForSet(Image* image)
{
    return CopyImageRegion(image, Rect(0, 0, image->GetWidth(), image->GetHeight()));
}

DDImage* LumoAppBase::CopyImageRegion(Image* image, const Rect& rect)
{
    DDImage* copy = new DDImage(mDDInterface.get());
    // The new image has the rectangle's size, and the rectangle is drawn at its origin.
    copy->Create(rect.mWidth, rect.mHeight);
    Graphics g(copy);
    g.DrawImage(image, 0, 0, rect);
    return copy;
}

SharedImageHandle LumoAppBase::AcquireSharedImage(const std::string& fileName, const std::string& variant,
                                                  bool* created)
{
    // Names are upper-cased, so "a.png" and "A.PNG" share a slot.
    const std::string name = UppercaseCopy(fileName);
    const std::string variantName = UppercaseCopy(variant);
    SharedImageHandle handle;
    bool inserted;
    {
        // Counted before the lock is let go: the main thread's purge erases every slot it
        // finds uncounted.
        ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
        // try_emplace leaves an existing slot as it is, so only the first request reports created.
        auto [it, added] = mSharedImages.try_emplace({name, variantName});
        handle = &it->second;
        inserted = added;
    }
    if (created) *created = inserted;
    // The file is loaded after the guard is released, so decoding does not hold the display's
    // lock; an empty name leaves the slot without an image.
    if (inserted && !fileName.empty() && mDDInterface) {
        // A name beginning with '!' is an image the program draws itself.
        handle.mShared->mImage =
            fileName[0] == '!' ? new DDImage(mDDInterface.get()) : LoadImageAsSurface(fileName, false);
    }
    return handle;
}

void LumoAppBase::PurgeUnusedSharedImages()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    // Nothing is scanned until gSharedImagesDirty is set. Each slot whose reference count is 0
    // loses its image and its map entry.
    if (!gSharedImagesDirty) return;
    for (auto it = mSharedImages.begin(); it != mSharedImages.end();) {
        if (it->second.mRefCount == 0) {
            delete it->second.mImage;
            it = mSharedImages.erase(it);
        } else {
            ++it;
        }
    }
    gSharedImagesDirty = false;
}

size_t LumoAppBase::SharedImageCount()
{
    ImageSetGuard guard(mDDInterface.get(), mImageSetLock);
    return mSharedImages.size();
}

}  // namespace Lumo
