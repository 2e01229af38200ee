// The framework's application object: the window, the fixed-rate update and draw loop, the
// window procedure with its deferred-message queue, the command line, the string table,
// the sound levels, the loading and cursor threads and the set of live images. Exactly one
// exists; its constructor publishes it in gLumoAppBase.
#pragma once
#include "graphics/DisplayHost.h"
#include "graphics/SharedImage.h"
#include "platform/WindowMessages.h"
#include "resources/ImageDecodeAhead.h"
#include "resources/ResourceManagerHost.h"
#include "base/CriticalLock.h"
#include "shell/DemoStream.h"
#include "shell/RegistrySettings.h"
#include "widgets/ButtonListener.h"
#include "widgets/DialogListener.h"
#include "widgets/WidgetAppLink.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace plat {
class Mixer;
class RunningCopy;
class Window;
}  // namespace plat

namespace Lumo {

class DDImage;
class Dialog;
class DDInterface;
class Image;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

class LumoAppBase : public ButtonListener,
                    public DialogListener,
                    public DisplayHost,
                    public ResourceManagerHost,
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
    // A file a crash report sends in place of the demo; empty (the base): the demo, when
    // one is recorded. Asked ahead of a fault, when the report is prepared.
    virtual std::string GetExtraCrashText() { return std::string(); }
    // Extra fields of the crash report's form; the base adds none.
    virtual void AddCrashFormFields(std::map<std::string, std::string>&) {}
    // Gives the crash reporter what a fault saves: the demo, the seed, the crash text, and
    // the file to send in place of the demo.
    void PrepareCrashReport();
    // Shows the report a crash of the last run left, offering to send it when a report
    // server is set; the sending asks for the player's comment and shows its progress.
    void ShowPendingCrashReport();
    void SubmitCrashReport(const std::string& report);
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
    // Pauses the game; every screen-mode switch asks first, unless the timing is halted.
    virtual void Pause() {}
    virtual void CloseMessageHook() {}

    // Registry settings under "SOFTWARE\" + mRegistryKey, demo-synchronised.
    virtual void SaveSettingsToRegistry();
    virtual void LoadSettingsFromRegistry();
    bool WriteRegValue(const std::string& name, uint32_t type, const std::string& bytes);
    bool WriteRegString(const std::string& name, const std::string& text) override;
    bool WriteRegInt(const std::string& name, int32_t value);
    bool WriteRegBool(const std::string& name, bool value);
    bool ReadRegValue(const std::string& name, uint32_t& type, std::string& bytes, size_t capacity);
    bool ReadRegInt(const std::string& name, int32_t& value);
    bool ReadRegBool(const std::string& name, bool& value);
    void EraseRegValue(const std::string& name);
    bool ReadFileToBuffer(const std::string& path, Buffer& buffer, bool doNotSync);

    // System message boxes. Popup mode makes the desktop usable over a full-screen display;
    // leaving it makes the time spent in the box invisible to the update loop. As a screen
    // saver every box becomes a line of the error log instead (and answers OK).
    virtual void EnterPopupMode();
    virtual void LeavePopupMode();
    // Flags and results are the system's: MB_OK 0, MB_OKCANCEL 1, MB_YESNO 4, icons 0x10
    // error, 0x30 warning; IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7.
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);
    virtual int ShowMessageBoxW(const std::u16string& text, const std::u16string& caption, unsigned flags);
    // The fatal-error box, captioned in the build's language; nothing while shutting down.
    void ShowFatalPopup(const std::string& text) override;
    virtual void ShowFatalPopupW(const std::u16string& text);
    // One line of "ScrError.txt" in the user-data folder.
    virtual void LogPopupText(const std::string& text);
    // Asks whether to leave with the modal yes/no dialog 14 drawn above everything: the
    // button id, 1000 yes or 1001 no.
    virtual int AskExitConfirmation(const std::string& header, const std::string& text);

    // Dialogs by id. A dialog added with width 0 is half the screen wide, centred, a fifth
    // of the way down. Removed dialogs are deleted by the deferred deletions.
    virtual Dialog* CreateDialogById(int id, bool modal, const std::string& header, const std::string& lines,
                                     const std::string& footer, int buttonMode);
    virtual Dialog* ShowDialog(int id, bool modal, const std::string& header, const std::string& lines,
                               const std::string& footer, int buttonMode);
    virtual Dialog* FindDialog(int id);
    virtual void AddDialogObject(Dialog* dialog);
    virtual void AddDialogWithId(int id, Dialog* dialog);
    virtual void CloseDialogObject(Dialog* dialog);
    virtual bool RemoveDialogById(int id, bool removeFromTree, bool deleteDialog);
    virtual int DialogCounter();
    virtual void DialogAddedHook(Dialog*) {}
    virtual void DialogRemovedHook(Dialog*) {}
    // A dialog's first button (1000) arrives as button dialog id + 2000, its second
    // (1001) as dialog id + 3000.
    void OnDialogButtonPressed(int dialogId, int buttonId) override;
    void OnDialogButtonReleased(int dialogId, int buttonId) override;
    // Demo stream: reads mDemoFilePath for playback (seed, markers, commands); false with
    // the message on failure.
    bool LoadDemoFile(std::string& error);
    // Writes the demo file when recording.
    void SaveDemoFile();
    // Replays the due commands during playback.
    void ReplayDueDemoCommands();
    // Records one queued message before it is applied; called only while recording and
    // not shut down.
    void RecordQueuedMessage(const plat::WindowMessage& message);
    // Records the mouse entering (true) or leaving the window.
    void RecordMouseInWindow(bool inside);
    // Records that the loading thread's end was noticed.
    void RecordLoadingDone();
    // Playback tools: the marker list and the jump to a time jump by setting
    // mDemoFastForwardTo; both return the dialog's result. The sound toggle mutes music and
    // effects, or gives them back their saved levels.
    int ShowMarkerList();
    int ShowJumpToTime();
    void ToggleSoundMute();
    // Developer tools: the screen as the next "image<n>.png" under "_screenshots", and every
    // live software image with its memory use under "_dump", both in the user-data folder.
    void TakeScreenshot();
    void DumpImageList();
    // Where synchronised operations stand in the demo run.
    DemoSync DemoNow();
    void ReplaySyncBuffer(Buffer& buffer) { Lumo::ReplaySyncBuffer(DemoNow(), buffer); }
    void ReplaySyncString(std::string& text) override { Lumo::ReplaySyncString(DemoNow(), text); }
    void ReplaySyncBool(bool& value) override { Lumo::ReplaySyncBool(DemoNow(), value); }

    // A failure that must end the program. On the main thread the message is shown and the
    // program ends with the status; from any other thread it is handed to the main thread,
    // which does the same at its next timing step.
    void PostFatalError(const std::string& text, int status);

    // Web addresses, opened in the browser once at a time; the product version of a file.
    virtual bool OpenWebAddress(const std::string& address, bool quitAfter);
    virtual void ClearUrlPending(const std::string& address);
    virtual void ClearUrlPendingAndQuit(const std::string& address);
    virtual std::string ReadFileProductVersion(const std::string& path);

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
    void SetMinimized(bool minimized);
    void ClearKeyStates();
    // Alt+Enter as the deferred pass takes it: a switch of the screen mode, with every key
    // let go, in a recording and its playback alike.
    static bool IsScreenModeKey(const plat::WindowMessage& message);
    void SwitchScreenModeByKey();
    virtual bool ToggleFullscreenKey(char c);
    virtual bool DeveloperKeyDown(uint32_t key);
    virtual bool FilterKeyDown(uint32_t key, bool ctrl, bool alt);
    virtual void RestoreOnNotify(uintptr_t wParam, intptr_t lParam);
    virtual bool AllowRestore();
    // Maps a window position to the logical screen, through the letterboxed draw buffer and
    // the 3-D route's view; false (point unchanged) where the window shows the logical screen
    // pixel for pixel, while the window has no size or while the view scale is not known.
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
    // Where the screen image lives: true in video memory (the default), false in system
    // memory (tablets). Re-creates the screen image when it changes.
    virtual void SetDisplayOption(bool flag);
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
    // Client size of a windowed main window: the game's size, or the largest of its shape
    // inside the available area when that is smaller; the game's size when the area is unknown.
    static void FitWindowSize(int gameWidth, int gameHeight, int availableWidth, int availableHeight, int& width,
                              int& height);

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
    // Starts decoding the groups' image files on a thread of its own, for the loads that
    // follow; StopDecodingAhead drops what the loads did not take.
    void DecodeGroupImagesAhead(const std::vector<std::string>& groups);
    void StopDecodingAhead();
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
    DDImage* LoadImageAsSurface(const std::string& path, bool flag) override;
    // A new display image (the caller owns it) holding the whole image or a rectangle of it.
    DDImage* WrapImageForSet(Image* image);
    DDImage* CopyImageRegion(Image* image, const Rect& rect);
    SharedImageHandle AcquireSharedImage(const std::string& fileName, const std::string& variant,
                                         bool* created) override;
    void PurgeUnusedSharedImages();
    size_t SharedImageCount();

    // Frame drawing and presentation.
    virtual bool DrawFrame();
    virtual void RequestRedraw();
    // Once a second from DrawFrame: in a window, updates and draws rest while the desktop's
    // screen saver is due, so that it can start; input ends the rest.
    void CheckScreensaverIdle(uint32_t now);
    // The desktop's screen saver may start over a window once loading has completed; never
    // while loading, over the full-screen game or in screen-saver mode.
    void AllowDesktopScreenSaver();

    plat::Window* MainWindow() const { return mMainWindow.get(); }
    WidgetManager* GetWidgetManager() const { return mWidgetManager.get(); }
    DDInterface* GetDisplay() const { return mDDInterface.get(); }
    ResourceManager* GetResourceManager() const { return mResourceManager.get(); }
    SoundManager* GetSoundManager() const override { return mSoundManager.get(); }
    MusicInterface* GetMusicInterface() const { return mMusicInterface.get(); }

    // What the widgets ask of the application.
    void PutTextOnClipboard(const std::string& text) override;
    // Takes the dialog out of the tree and deletes it later; false when it is not open.
    bool CloseDialogById(int id) override;
    bool MarkDisplayChanged() override;
    bool ExtendedCharsAllowed() override { return true; }
    DialogListener* GetDialogListener() override { return this; }
    void SetTextInputRect(const Rect& rect) override;

    // Application settings and state (the game and the other layers read and set these).
    uint32_t mInitTick = 0;
    std::string mCaptionPrefix;
    std::string mProductName = "Product";
    std::string mTitle = "LumoApp";
    std::string mProgramDir;
    int mPreferredX = -1;
    int mPreferredY = -1;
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
    bool mDisplayOption = true;
    bool mSaveSettingsAtShutdown = false;
    std::map<int, Dialog*> mDialogMap;
    std::list<Dialog*> mDialogList;
    bool mUrlPending = false;
    bool mQuitAfterUrl = false;
    std::string mPendingUrl;
    uint32_t mUrlOpenTick = 0;
    RegistrySettings mRegistry;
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
    DemoStream mDemo;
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
    static constexpr int kCursorCount = 13;
    int mCursorNumber = 0;
    // Software cursor images by cursor number (not owned; null = none).
    Image* mCursorImages[kCursorCount] = {};
    // Read by the cursor thread: it moves only a software cursor.
    std::atomic<bool> mSystemCursorInUse{true};

    // Loading and cursor threads.
    bool mStartLoaderOnRun = true;
    std::atomic<bool> mLoaderStarted{false};
    std::atomic<bool> mLoadingThreadDone{false};
    std::atomic<bool> mLoadingCompleted{false};
    std::atomic<bool> mYieldToLoader{false};
    std::atomic<int> mLoadTaskTotal{0};
    std::atomic<int> mLoadTasksDone{0};
    std::atomic<bool> mCursorPollerActive{false};
    // For the cursor thread: the display's frame period, and in demo playback the mouse
    // position the demo has reached (client pixels).
    std::atomic<int> mFramePeriodMs{10};
    std::atomic<int> mDemoCursorX{0};
    std::atomic<int> mDemoCursorY{0};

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
    // Set by the cursor thread too, to have a moved software cursor presented.
    std::atomic<bool> mForcePresent{false};
    bool mRecovering = false;
    uint32_t mLastRecoveryTick = 0;
    // Resting for the desktop's screen saver.
    bool mIdlePaused = false;
    bool mSaverActive = false;
    uint32_t mSaverTimeoutMs = 0;
    std::optional<uint32_t> mSaverReadTick;  // when the desktop's timeout was last read
    uint32_t mIdleCheckTick = 0;             // DrawFrame's last once-a-second check

protected:
    // Runs a tool's dialog (playback tools, crash report) modally with the game standing
    // still: only live input reaches it, and each step also runs the given work.
    int RunToolDialog(Dialog* dialog, int id, Widget* focus = nullptr, const std::function<void()>& eachStep = {});
    // The destructor's clean-up: every open dialog out of the tree and deleted.
    void RemoveAllDialogs();
    bool OnMainThread() const;
    // Shows the messages and the failure other threads handed over; the failure ends the
    // program.
    void TakeFailuresFromOtherThreads();
    void ApplyQueuedMessage(const plat::WindowMessage& message);
    void RunCloseConfirmation();
    void HandleDemoKey(char c);
    bool CheckScreensaverPassword(const plat::WindowMessage& message, intptr_t& result);
    intptr_t DefaultWindowProc(const plat::WindowMessage& message);
    void ApplyLevels();

    std::unique_ptr<plat::Window> mMainWindow;
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<ResourceManager> mResourceManager;
    ImageDecodeAhead mImageDecodeAhead;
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
    std::vector<std::string> mHandedOverMessages;
    std::atomic<bool> mMessagesPending{false};

    // Screensaver-mode input check.
    bool mSaverCheckDone = false;
    bool mSaverCreated = false;
    int mSaverMouseX = -1;
    int mSaverMouseY = -1;
    int mSaverMoveCount = 0;
};

extern LumoAppBase* gLumoAppBase;

}  // namespace Lumo
