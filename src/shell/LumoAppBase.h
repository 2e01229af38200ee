// The framework's application object: the window, the fixed-rate update and draw loop, the
// window procedure with its deferred-message queue, the command line, the string table,
// the sound levels, the loading and cursor threads and the set of live images. Exactly one
// exists; its constructor publishes it in gLumoAppBase.
#pragma once
#include "graphics/DisplayHost.h"
#include "graphics/SharedImage.h"
#include "platform/WindowMessages.h"
#include "shell/CriticalLock.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetAppLink.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace plat {
class Mixer;
class RunningCopy;
class Window;
}  // namespace plat

namespace Lumo {

class DDImage;
class DDInterface;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

class LumoAppBase : public ButtonListener,
                    public DialogListener,
                    public DisplayHost,
                    public WidgetAppLink {
public:
    LumoAppBase();
    ~LumoAppBase() override;
    LumoAppBase(const LumoAppBase&) = delete;
    LumoAppBase& operator=(const LumoAppBase&) = delete;

    // Start-up, run and shut-down.
    virtual void Init();
    virtual void Start();
    virtual void Shutdown();
    [[noreturn]] void ExitNow(int status);
    virtual void SignalRunningCopy();
    virtual std::string BuildCrashInfo();
    virtual void HideAndSilence();
    bool IsScreensaver() const { return mIsScreensaver; }

    // Hooks for the game; the base does nothing.
    virtual void LoadingCompleted() {}
    virtual void InitDoneHook() {}
    virtual void ShutdownHook() {}
    virtual void AfterMainLoopHook() {}
    virtual void BackgroundLoad() {}
    virtual void InitWindowsHook() {}
    virtual void PreInitHook() {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    virtual void CloseMessageHook() {}

    // Registry settings; the settings layer fills these in.
    virtual void SaveSettingsToRegistry() {}
    virtual void LoadSettingsFromRegistry() {}

    // Fatal message box; the popup layer (popup mode, screensaver log, localized caption)
    // overrides it. The base shows a system message box.
    virtual void ShowFatalPopup(const std::string& text);
    // Asks whether to leave: the button id, 1000 yes or 1001 no. The dialogs-by-id layer
    // overrides it with its modal dialog; the base asks with a system yes/no box.
    virtual int AskExitConfirmation(const std::string& header, const std::string& text);
    // Demo stream: reads mDemoFilePath for playback; false with the message on failure.
    // The demo layer fills it in.
    virtual bool LoadDemoFile(std::string& error);
    // Demo stream: replays the due commands during playback. The demo layer fills it in.
    virtual void ReplayDueDemoCommands() {}
    // Demo stream: records one queued message before it is applied. The demo layer fills
    // it in; it is called only while recording and not shut down.
    virtual void RecordQueuedMessage(const plat::WindowMessage&) {}
    // Demo stream: records the mouse entering (true) or leaving the window.
    virtual void RecordMouseInWindow(bool) {}
    // Demo stream: records that the loading thread's end was noticed.
    virtual void RecordLoadingDone() {}

    // A failure that must end the program. On the main thread the message is shown and the
    // program ends with the status; from any other thread it is handed to the main thread,
    // which does the same at its next timing step.
    void PostFatalError(const std::string& text, int status);

    // Main loop and fixed-rate timing.
    virtual void RunMainLoop();
    virtual bool RunUntilUpdated();
    virtual bool RunLoopStep(bool* updated);
    bool RunLoopStep() override;
    // Queues a widget for deletion once the loop step that gave it up has returned.
    virtual void DeferWidgetDelete(Widget* widget);
    void FlushDeferredDeletes();
    virtual bool RunTimedStep(bool allowSleep);
    virtual void UpdateTick();
    virtual bool GuardedUpdateTick();
    virtual void UpdateTickFraction(float fraction);
    void UpdateTimeAccumulator();
    void ResetFrameTimer(bool hold);
    // The draw period and the updates per draw of this step; vertical-sync mode when
    // vsyncMode is set.
    bool IsVsyncStep() const;
    void TimingPeriods(bool vsyncMode, double& period, double& updatesPerDraw) const;

    // Window procedure and deferred messages.
    intptr_t WindowProc(const plat::WindowMessage& message);
    bool HandleQueuedMessages(bool oneOnly);
    void RefreshFocusState();
    void ClearKeyStates();
    virtual bool ToggleFullscreenKey(char c);
    virtual bool DeveloperKeyDown(uint32_t key);
    virtual bool FilterKeyDown(uint32_t key, bool ctrl, bool alt);
    virtual void RestoreOnNotify(uintptr_t wParam, intptr_t lParam);
    virtual bool AllowRestore();
    // Maps a window position to the logical screen; false (point unchanged) while the
    // window has no size or the view scale is not known.
    bool MapWindowToLogical(int& x, int& y) const;
    size_t QueuedMessageCount() const { return mQueuedMessages.size(); }

    // Command line.
    void SetCommandLine(const std::string& commandLine) { mCommandLine = commandLine; }
    // The command line of a process as the system gives it: arguments with blanks quoted.
    static std::string JoinCommandLine(int argc, const char* const* argv);
    virtual void ParseCommandLine();
    virtual void ParseCommandLineOption(const std::string& rest);
    virtual void ApplyCommandLineOption(const std::string& name, const std::string& value);
    int FindDemoNumber(const std::string& prefix, int keep, bool deleteOldest);
    std::string DemoPathInUserFolder(const std::string& name) const;

    // Main window, screen modes and cursors.
    virtual void CreateMainWindow();
    virtual void SwitchScreenMode(bool wantWindowed, bool is3D, bool force);
    virtual void SwitchScreenMode(bool wantWindowed);
    virtual void SwitchScreenMode();
    virtual void ApplyCursor();
    void SelectCursor(int number) override;
    int ResetDisplayLayer();
    void ReinitDisplay(bool want3D, bool reinit);
    void SetCustomCursorsEnabled(bool on);
    bool Is3DAccelerated() override { return true; }
    int RefreshRateFromDisplay();
    // Position of a windowed main window of the given outer size in the work area.
    static void FitWindowPosition(int preferredX, int preferredY, int width, int height, int workX, int workY,
                                  int workWidth, int workHeight, int& x, int& y);

    // Loading and cursor threads.
    void StartLoadingThread();
    void WaitForLoadingThread();
    virtual double LoadingProgress();
    void StartCursorThread();
    void CursorThreadLoop();

    // String table and resources file.
    std::string GetTableString(const std::string& key, const std::string& defaultText) const;
    void SetTableString(const std::string& key, const std::u16string& text);
    void LoadResourceManifest();
    // Shows the resource manager's last error; exitAfter ends the program. From the
    // loading thread the message and the end are handed to the main thread.
    void ReportResourceError(bool exitAfter);

    // Sound and music.
    virtual MusicInterface* MakeMusicPlayer();
    virtual void PlaySoundByIdPanned(int id, int pan);
    virtual void PlaySoundById(int id);
    virtual double GetMixerVolume();
    virtual void SetMixerVolume(double volume);
    virtual double GetMusicLevel() { return mMusicVolume; }
    virtual double GetEffectsLevel() { return mEffectsVolume; }
    virtual bool IsMuteActive() { return mMuteCount > 0; }
    virtual void SetMusicLevel(double volume);
    virtual void SetEffectsLevel(double volume);
    virtual void MuteAll(bool automatic);
    virtual void UnmuteAll(bool automatic);
    // The levels last handed to the music and effect players (0 while muted).
    double AppliedMusicLevel() const { return mAppliedMusicLevel; }
    double AppliedEffectsLevel() const { return mAppliedEffectsLevel; }

    // The set of live memory images.
    void AddMemoryImage(MemoryImage* image) override;
    void ForgetMemoryImage(MemoryImage* image) override;
    NativeDisplay* GetNativeDisplay() override;
    void RemoveImage3DData(MemoryImage* image) override;
    bool ReadTexturePixels(MemoryImage* image) override;
    virtual void RecommitImages();
    virtual void DropImageNativeTables();
    virtual void DropImageExtraData();
    size_t MemoryImageCount();
    // Loads an image file into a new display image (the caller owns it); null on failure.
    virtual DDImage* LoadImageAsSurface(const std::string& path, bool flag);
    virtual SharedImageHandle AcquireSharedImage(const std::string& fileName, const std::string& variant,
                                                 bool* created);
    void PurgeUnusedSharedImages();
    size_t SharedImageCount();

    // Frame drawing and presentation.
    virtual bool DrawFrame();
    virtual void RequestRedraw();

    plat::Window* MainWindow() const { return mMainWindow.get(); }
    WidgetManager* GetWidgetManager() const { return mWidgetManager.get(); }
    DDInterface* GetDisplay() const { return mDDInterface.get(); }
    ResourceManager* GetResourceManager() const { return mResourceManager.get(); }
    SoundManager* GetSoundManager() const { return mSoundManager.get(); }
    MusicInterface* GetMusicInterface() const { return mMusicInterface.get(); }

    // What the widgets ask of the application.
    void PutTextOnClipboard(const std::string& text) override;
    // Dialogs by id come with their own layer; until then there is none to close.
    void CloseDialogById(int) override {}
    bool MarkDisplayChanged() override;
    bool ExtendedCharsAllowed() override { return true; }
    DialogListener* GetDialogListener() override { return this; }

    // Application settings and state (the game and the other layers read and set these).
    uint32_t mInitTick = 0;
    std::string mCaptionPrefix;
    std::string mProductName = "Product";
    std::string mTitle = "LumoApp";
    std::string mProgramDir;
    int mPreferredX = -1;
    int mPreferredY = -1;
    // The logical screen a window shows; full screen shows the desktop's size instead.
    int mLogicalWidth = 1280;
    int mLogicalHeight = 720;
    // Client size of the game's window; the game sets its own.
    int mGameWindowWidth = 1280;
    int mGameWindowHeight = 720;
    double mMusicVolume = 0.85;
    double mEffectsVolume = 0.85;
    double mSavedMusicLevel = 0.0;
    double mSavedEffectsLevel = 0.0;
    bool mOneCopyOnly = true;
    uint32_t mNotifyMessageId = 0;
    std::atomic<std::thread::id> mMainThreadId{};
    std::atomic<bool> mShutdown{false};
    bool mLoopBreak = false;
    bool mIsWindowed = true;
    bool mWindowedNow = true;
    bool mInitDone = false;
    uint32_t mLoadStartTick = 0;
    bool mIsScreensaver = false;
    bool mHidden = false;
    bool mTablet = false;
    bool mSaveSettingsAtShutdown = false;
    std::string mProductVersion;
    bool mCommandLineTaken = false;
    std::string mCommandLine;

    // Timing.
    int mTickPeriod = 10;
    double mSpeedFactor = 1.0;
    double mUpdateAccumulator = 0.0;
    double mVSyncUpdateFraction = 0.0;
    uint32_t mLastTimerTick = 0;
    int mTimingHoldMs = 0;
    int mLoopState = 0;
    uint32_t mUpdateCount = 0;
    int mUpdatesSinceDraw = 0;
    bool mDrawPending = true;
    int mSleepCount = 0;
    bool mHalted = false;
    int mRefreshRate = 100;
    bool mVsyncPacing = false;
    bool mWaitForVSync = false;
    int mVsyncStrikes = 0;
    uint32_t mVsyncLastCheck = 0;
    int mVsyncCheckCount = 0;
    int mLoopDepth = 0;
    uint32_t mDemoFastForwardTo = 0;
    bool mDemoFastForward = false;
    bool mDemoFastForwardDraw = false;
    bool mDemoFastForwardMuted = false;
    std::atomic<bool> mShutdownRequested{false};

    // Demo state the loop, the command line and the window procedure use.
    bool mDemoRecording = false;
    std::string mDemoPrefix = "lumoapp";
    std::string mDemoFilePath = "lumoapp.dmo";
    int32_t mDemoEndUpdateCount = 0;
    int32_t mLastDemoUpdateCount = 0;
    bool mDemoLoadDoneFlag = false;
    bool mExitConfirmed = false;
    bool mMouseInWindow = false;

    // Window procedure state.
    bool mCtrlDown = false;
    bool mAltDown = false;
    bool mHasFocus = false;
    bool mMinimizedSeen = false;
    bool mMinimized = false;
    bool mWindowDisabled = false;
    bool mFocusState = false;
    bool mDeveloperKeys = false;
    uint32_t mLastInputTime = 0;
    uint32_t mLastTimerTickMs = 0;
    uint32_t mTimerGapTick = 0;
    bool mInMainLoop = false;

    // Screen modes and cursors.
    bool mWindowedRefused = false;
    bool mFullScreenRefused = false;
    int mCursorNumber = 0;
    bool mSystemCursorInUse = true;

    // Loading and cursor threads.
    bool mStartLoaderOnRun = true;
    std::atomic<bool> mLoaderStarted{false};
    std::atomic<bool> mLoadingThreadDone{false};
    std::atomic<bool> mLoadingCompleted{false};
    std::atomic<bool> mYieldToLoader{false};
    std::atomic<int> mLoadTaskTotal{0};
    std::atomic<int> mLoadTasksDone{0};
    std::atomic<bool> mCursorPollerActive{false};

    // Sound levels.
    int mMuteCount = 0;
    int mAutoMuteCount = 0;
    bool mNoSound = false;
    bool mUseFmod = false;

    // Drawing.
    std::atomic<int> mDrawCount{0};
    int mFramesThisSecond = 0;
    int mDrawTimeThisSecond = 0;
    int mDrawTime = 0;
    int mPresentTime = 0;
    int mPresentCount = 0;
    uint32_t mLastBlitTime = 0;
    std::atomic<uint32_t> mNextDrawTime{0};
    bool mDrawing = false;
    bool mDrawSkipped = false;
    bool mForcePresent = false;
    bool mRecovering = false;
    uint32_t mLastRecoveryTick = 0;

protected:
    bool OnMainThread() const;
    void TakeFatalErrorFromOtherThread();
    void ApplyQueuedMessage(const plat::WindowMessage& message);
    void RunCloseConfirmation();
    void HandleDemoKey(char c);
    bool CheckScreensaverPassword(const plat::WindowMessage& message, intptr_t& result);
    intptr_t DefaultWindowProc(const plat::WindowMessage& message);
    void ApplyLevels();

    std::unique_ptr<plat::Window> mMainWindow;
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<ResourceManager> mResourceManager;
    std::unique_ptr<DDInterface> mDDInterface;
    std::shared_ptr<plat::Mixer> mMixer;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<MusicInterface> mMusicInterface;
    std::list<std::pair<int, Widget*>> mDeferredDeletes;
    // Keyed by upper-cased file name and variant.
    std::map<std::pair<std::string, std::string>, SharedImageSlot> mSharedImages;
    std::unique_ptr<plat::RunningCopy> mRunningCopy;
    std::deque<plat::WindowMessage> mQueuedMessages;
    std::map<std::string, std::u16string> mStringTable;
    double mAppliedMusicLevel = 0.0;
    double mAppliedEffectsLevel = 0.0;

    CriticalLock mImageSetLock;
    std::set<MemoryImage*> mMemoryImages;

    std::thread mLoadingThread;
    std::thread mCursorThread;

    std::mutex mFatalLock;
    std::string mFatalText;
    int mFatalStatus = 0;
    std::atomic<bool> mFatalPending{false};

    // Screensaver-mode input check.
    bool mSaverCheckDone = false;
    bool mSaverCreated = false;
    int mSaverMouseX = -1;
    int mSaverMouseY = -1;
    int mSaverMoveCount = 0;
};

extern LumoAppBase* gLumoAppBase;

}  // namespace Lumo
