/*
 * Exercises the application base object from the outside: command-line splitting and option
 * handling, demo file naming in the user-data folder, string table lookups, mute counting, window
 * placement, the loading thread and how its errors reach the main thread, one-time shutdown, the
 * hardware-acceleration question, crash text, image registration and a full run from Init to
 * close. Subclasses override hooks such as ApplyCommandLineOption, BackgroundLoad or
 * ShowFatalPopup to record what the base class does instead of letting it act. Data and config
 * folders are pointed at fresh scratch paths through environment variables before any object reads
 * them, so each test sees only its own files.
 */
#include "shell/LumoAppBase.h"

#include "graphics/MemoryImage.h"
#include "graphics/D3DInterface.h"
#include "graphics/D3DTester.h"
#include "graphics/DDInterface.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "resources/ResourceManager.h"
#include "base/CommonUtils.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace Lumo;

namespace {

// Records the options the splitter hands on instead of applying them.
class OptionApp : public LumoAppBase {
public:
    // Each call appends "name|value", so an option with no value shows as "-play|". The test
    // tables compare these strings in order.
    void ApplyCommandLineOption(const std::string& name, const std::string& value) override
    {
        options.push_back(name + "|" + value);
    }
    std::vector<std::string> options;
};

// A user-data folder of its own under the test scratch folder.
class UserFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test so that tests of this fixture never share
        // demo files. Removing it first drops whatever an earlier run left there.
        const std::string root = std::string(TORVANEL_TEST_TMP) + "/app-services-" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(root);
        // The previous value is kept so TearDown can restore it. An empty string stands for a
        // variable that was not set.
        if (const char* old = getenv("XDG_DATA_HOME")) oldDataHome = old;
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        // SetUserDataDir runs after XDG_DATA_HOME changes, so GetUserDataDir reports the scratch
        // folder. Touch and Exists append names directly to it.
        SetUserDataDir();
        folder = GetUserDataDir();
    }
    void TearDown() override
    {
        // TearDown restores only the variable. The folder stays on disk until the next SetUp of
        // the same test removes it.
        if (oldDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
    }
    void Touch(const std::string& name) { std::ofstream(folder + name) << "x"; }
    bool Exists(const std::string& name) { return std::filesystem::exists(folder + name); }

    std::string folder;
    std::string oldDataHome;
};

}  // namespace

TEST(CommandLine, SplitsOptionsAndValuesWithQuotes)
{
    // A quoted program path containing blanks counts as one word, and that first word is skipped.
    // In "-a=b=c" the value starts after the first '=' and the later '=' is dropped, giving "bc".
    // A doubled blank produces no empty option.
    const struct {
        const char* line;
        std::vector<std::string> options;
    } cases[] = {
        {"\"C:\\Program Files\\Game\\game.exe\" -play", {"-play|"}},
        {"game -recnum=3 -screensaver", {"-recnum|3", "-screensaver|"}},
        {"game -demofile=\"my demo.dmo\" -x", {"-demofile|my demo.dmo", "-x|"}},
        {"game -a=b=c", {"-a|bc"}},
        {"game", {}},
        {"game  -p", {"-p|"}},
    };
    for (const auto& c : cases) {
        OptionApp app;
        app.SetCommandLine(c.line);
        app.ParseCommandLine();
        EXPECT_EQ(app.options, c.options) << c.line;
        // The flag is set after every parse, including the line that has no options.
        EXPECT_TRUE(app.mCommandLineTaken);
    }
}

TEST(CommandLine, ArgumentsWithBlanksAreQuotedWhenJoined)
{
    const char* argv[] = {"/opt/game/torvanel", "-demofile=my demo.dmo", "-play"};
    // Only arguments containing a blank are quoted, and the quotes wrap the whole argument, option
    // name included. Parsing the joined line gives the same options back with the quotes removed.
    const std::string line = LumoAppBase::JoinCommandLine(3, argv);
    EXPECT_EQ(line, "/opt/game/torvanel \"-demofile=my demo.dmo\" -play");
    OptionApp app;
    app.SetCommandLine(line);
    app.ParseCommandLine();
    EXPECT_EQ(app.options, (std::vector<std::string>{"-demofile|my demo.dmo", "-play|"}));
}

TEST_F(UserFolder, DemoOptionsNameFilesInTheUserFolder)
{
    LumoAppBase app;
    app.SetCommandLine("game -demofile=\"my demo.dmo\" -play");
    app.ParseCommandLine();
    // A relative demo name is placed in the user-data folder. -play turns playback on and leaves
    // recording off.
    EXPECT_EQ(app.mDemoFilePath, folder + "my demo.dmo");
    EXPECT_TRUE(app.mDemoPlayback);
    EXPECT_FALSE(app.mDemoRecording);

    // Absolute paths are kept exactly as given, whether in Unix form or in drive-letter form.
    app.ApplyCommandLineOption("-demofile", "/tmp/elsewhere.dmo");
    EXPECT_EQ(app.mDemoFilePath, "/tmp/elsewhere.dmo");
    app.ApplyCommandLineOption("-demofile", "C:\\x.dmo");
    EXPECT_EQ(app.mDemoFilePath, "C:\\x.dmo");
    // The recording is written as the application goes: into the user folder.
    app.ApplyCommandLineOption("-demofile", "recorded.dmo");
    // -record clears playback, so in these cases the two flags never hold at the same time.
    app.ApplyCommandLineOption("-record", "");
    EXPECT_EQ(app.mDemoFilePath, folder + "recorded.dmo");
    EXPECT_TRUE(app.mDemoRecording);
    EXPECT_FALSE(app.mDemoPlayback);
    app.ApplyCommandLineOption("-screensaver", "");
    EXPECT_TRUE(app.mIsScreensaver);
    // The value becomes the program directory unchanged, trailing slash included.
    app.ApplyCommandLineOption("-changedir", "/srv/game/");
    EXPECT_EQ(app.mProgramDir, "/srv/game/");
}

TEST_F(UserFolder, RecnumKeepsTheNewestDemosAndRecordsTheNext)
{
    LumoAppBase app;
    // With no numbered demos in the folder, the next recording gets number 1.
    app.ApplyCommandLineOption("-recnum", "3");
    EXPECT_EQ(app.mDemoFilePath, folder + "lumoapp1.dmo");  // no demos yet
    EXPECT_TRUE(app.mDemoRecording);

    // Only names of the form lumoapp<digits>.dmo are counted. With 1, 2 and 3 present the next
    // recording is 4, lumoapp1 is removed, lumoapp2 survives, and lumoappx and other5 are left
    // alone.
    for (const char* name : {"lumoapp1.dmo", "lumoapp2.dmo", "lumoapp3.dmo", "lumoappx.dmo", "other5.dmo"})
        Touch(name);
    app.ApplyCommandLineOption("-recnum", "3");
    EXPECT_EQ(app.mDemoFilePath, folder + "lumoapp4.dmo");
    EXPECT_FALSE(Exists("lumoapp1.dmo"));
    EXPECT_TRUE(Exists("lumoapp2.dmo"));
    EXPECT_TRUE(Exists("lumoappx.dmo"));
}

TEST_F(UserFolder, PlaynumCountsBackFromTheNewest)
{
    for (const char* name : {"lumoapp7.dmo", "lumoapp8.dmo", "lumoapp9.dmo"}) Touch(name);
    LumoAppBase app;
    // An empty value picks the highest number, 9. A value of 2 counts back one step from the
    // newest and picks 8.
    app.ApplyCommandLineOption("-playnum", "");
    EXPECT_EQ(app.mDemoFilePath, folder + "lumoapp9.dmo");
    app.ApplyCommandLineOption("-playnum", "2");
    EXPECT_EQ(app.mDemoFilePath, folder + "lumoapp8.dmo");
    EXPECT_TRUE(app.mDemoPlayback);
    // With these arguments the search returns the highest number present. Playing a demo deletes
    // nothing, so lumoapp7 remains.
    EXPECT_EQ(app.FindDemoNumber("lumoapp", 1, false), 9);
    EXPECT_TRUE(Exists("lumoapp7.dmo"));
}

TEST(CommandLineDeathTest, AnUnknownOptionEndsTheProgramWithAFailure)
{
    // The threadsafe style re-executes the test binary to run the death statement instead of
    // forking a process that may hold threads.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // An unrecognised option makes the parser end the process with exit code 1. The empty pattern
    // means the printed output is not checked.
    EXPECT_EXIT(
        {
            LumoAppBase app;
            app.SetCommandLine("game -fullscreen");
            app.ParseCommandLine();
        },
        testing::ExitedWithCode(1), "");
}

TEST(StringTable, DefaultsEntriesAndReplacement)
{
    LumoAppBase app;
    // A built-in entry wins over the default argument. A key with no entry returns the default it
    // was given.
    EXPECT_EQ(app.GetTableString("DIALOG_BUTTON_OK", "x"), "OK");
    EXPECT_EQ(app.GetTableString("UPDATE_CHECK_TITLE", "x"), "Update Check");
    EXPECT_EQ(app.GetTableString("YOU_NEED_DIRECTX", "You need DirectX"), "You need DirectX");
    // The second SetTableString call replaces the first. The stored UTF-16 text comes back as the
    // narrow bytes compared below.
    app.SetTableString("KEY", u"first");
    app.SetTableString("KEY", u"Выход");
    EXPECT_EQ(app.GetTableString("KEY", "x"), "\xC2\xFB\xF5\xEE\xE4");
}

TEST(SoundLevels, MutingCountsAndNeverChangesTheVolumes)
{
    LumoAppBase app;
    app.SetMusicLevel(0.7);
    app.SetEffectsLevel(0.3);
    // Unmuting when nothing is muted leaves the count at zero and does not make it negative.
    app.UnmuteAll(false);  // without a mute it changes nothing
    EXPECT_EQ(app.mMuteCount, 0);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.7);

    // Only the call made with true is counted as an auto mute, so mAutoMuteCount ends at 1. Either
    // call silences both players.
    app.MuteAll(true);
    app.MuteAll(false);
    EXPECT_TRUE(app.IsMuteActive());
    EXPECT_EQ(app.mAutoMuteCount, 1);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.0);
    EXPECT_EQ(app.AppliedEffectsLevel(), 0.0);
    app.SetMusicLevel(0.5);  // stored, but the player stays silent
    EXPECT_EQ(app.AppliedMusicLevel(), 0.0);
    // Releasing the plain mute still leaves the auto mute active, so the output stays at zero
    // until UnmuteAll(true) is called.
    app.UnmuteAll(false);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.0);
    app.UnmuteAll(true);
    EXPECT_FALSE(app.IsMuteActive());
    EXPECT_EQ(app.mAutoMuteCount, 0);
    EXPECT_EQ(app.AppliedMusicLevel(), 0.5);
    EXPECT_EQ(app.AppliedEffectsLevel(), 0.3);
}

TEST(WindowPosition, PreferredPositionStaysFourPixelsInside)
{
    const struct {
        int px, py, x, y;
    } cases[] = {
        {5000, 10, 1024 - 4 - 300, 10},  // pulled back from the right edge
        {-50, -50, 4, 4},
        {100, 900, 100, 768 - 4 - 200},
        {-1, -1, 64, 64},  // no preference: the default place, centred afterwards
    };
    for (const auto& c : cases) {
        int x, y;
        // The window's top-left corner is clamped so the 300x200 window stays 4 pixels inside the
        // 1024x768 area. For example, x = 5000 becomes 1024-4-300 = 720, -50 becomes 4, and y =
        // 900 becomes 768-4-200 = 564.
        LumoAppBase::FitWindowPosition(c.px, c.py, 300, 200, 0, 0, 1024, 768, x, y);
        EXPECT_EQ(x, c.x) << c.px;
        EXPECT_EQ(y, c.y) << c.py;
    }
}

TEST(LoadingThread, ProgressAndCompletion)
{
    class LoadingApp : public LumoAppBase {
    public:
        void BackgroundLoad() override
        {
            // Because more tasks are done than announced, LoadingProgress must clamp 6/4 to 1.0
            // instead of reporting 1.5.
            mLoadTaskTotal = 4;
            mLoadTasksDone = 6;  // more counted than announced
            loaded = true;
        }
        void LoadingCompleted() override { ++completed; }
        std::atomic<bool> loaded{false};
        int completed = 0;
    } app;
    // Before StartLoadingThread the progress is 0 whatever the counts say, as the next test also
    // shows with 5 of 10 tasks done.
    EXPECT_EQ(app.LoadingProgress(), 0.0);  // not started
    app.StartLoadingThread();
    // While the loader runs, the main loop gives time up to it.
    EXPECT_TRUE(app.mYieldToLoader);
    app.WaitForLoadingThread();
    EXPECT_TRUE(app.loaded);
    EXPECT_TRUE(app.mLoadingThreadDone);
    EXPECT_EQ(app.LoadingProgress(), 1.0);  // capped
    EXPECT_FALSE(app.mLoadingCompleted);

    // The main thread notices the end at its next update.
    EXPECT_TRUE(app.GuardedUpdateTick());
    EXPECT_TRUE(app.mLoadingCompleted);
    EXPECT_FALSE(app.mYieldToLoader);
    EXPECT_EQ(app.completed, 1);
    // A second tick does not call LoadingCompleted again, so it runs exactly once.
    app.GuardedUpdateTick();
    EXPECT_EQ(app.completed, 1);
}

TEST(LoadingThread, WithoutTheLoaderProgressStaysZero)
{
    LumoAppBase app;
    app.mLoadTaskTotal = 10;
    app.mLoadTasksDone = 5;
    EXPECT_EQ(app.LoadingProgress(), 0.0);
}

TEST(LoadingThread, AResourceErrorOnTheLoadingThreadIsShownByTheMainThread)
{
    class ReportingApp : public LumoAppBase {
    public:
        void BackgroundLoad() override
        {
            // ReadManifest fails for a manifest that does not exist. ReportResourceError then
            // passes the message on instead of showing it on the loading thread.
            if (!GetResourceManager()->ReadManifest("properties/none_such.xml")) ReportResourceError(false);
        }
        void ShowFatalPopup(const std::string& text) override
        {
            shown.push_back(text);
            // The id is read through load(), so the field is shared between the two threads.
            shownOnMain = std::this_thread::get_id() == mMainThreadId.load();
        }
        std::vector<std::string> shown;
        bool shownOnMain = false;
    } app;
    // The main thread id must be set before the loader starts, because both the popup check and
    // the error hand-off compare against it.
    app.mMainThreadId = std::this_thread::get_id();
    app.StartLoadingThread();
    while (!app.mLoadingThreadDone) plat::SleepMs(5);
    EXPECT_TRUE(app.shown.empty());
    // The error is shown during the main thread's timed step, not at the moment the loader reports
    // it.
    app.RunTimedStep(false);
    ASSERT_EQ(app.shown.size(), 1u);
    EXPECT_EQ(app.shown[0], app.GetResourceManager()->GetErrorMessage());
    EXPECT_FALSE(app.shown[0].empty());
    EXPECT_TRUE(app.shownOnMain);
    app.RunTimedStep(false);
    EXPECT_EQ(app.shown.size(), 1u);  // shown once
    app.WaitForLoadingThread();
}

TEST(LoadingThreadDeathTest, AFailureOnTheLoadingThreadEndsTheProgramFromTheMainThread)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            class FailingApp : public LumoAppBase {
            public:
                // PostFatalError records the text and the exit code. The main thread's
                // RunTimedStep then exits with code 3, so the std::exit(0) after it is reached
                // only if the posted failure is lost.
                void BackgroundLoad() override { PostFatalError("Failed to load group Game", 3); }
            } app;
            app.mMainThreadId = std::this_thread::get_id();
            app.StartLoadingThread();
            while (!app.mLoadingThreadDone) plat::SleepMs(5);  // it returned: the process lives on
            app.RunTimedStep(true);
            std::exit(0);
        },
        testing::ExitedWithCode(3), "");
}

TEST(LoadingThreadDeathTest, AFailureAfterTheLoopEndsIsReportedWhileWaitingForTheThread)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            class FailingApp : public LumoAppBase {
            public:
                // No timed step runs in this case. WaitForLoadingThread picks up the posted
                // failure and exits with code 4.
                void BackgroundLoad() override { PostFatalError("Failed to load group Menu", 4); }
            } app;
            app.mMainThreadId = std::this_thread::get_id();
            app.StartLoadingThread();
            app.WaitForLoadingThread();
            std::exit(0);
        },
        testing::ExitedWithCode(4), "");
}

TEST(ShutdownOnce, SecondCallAndOtherThreadsOnlyRequest)
{
    class CountingApp : public LumoAppBase {
    public:
        void ShutdownHook() override { ++hooks; }
        int hooks = 0;
    } app;
    app.mMainThreadId = std::this_thread::get_id();
    // Called from a thread other than mMainThreadId, Shutdown only sets mShutdownRequested. The
    // main thread carries out the shutdown at its next RunTimedStep.
    std::thread([&app] { app.Shutdown(); }).join();
    EXPECT_TRUE(app.mShutdownRequested);
    EXPECT_FALSE(app.mShutdown);
    app.RunTimedStep(false);
    EXPECT_TRUE(app.mShutdown);
    // A second Shutdown call on the main thread is ignored, so ShutdownHook runs once.
    app.Shutdown();
    EXPECT_EQ(app.hooks, 1);
}

TEST(HardwareAcceleration, AFailedRenderTargetAsksAtTheEndWhetherToKeepIt)
{
    const std::string root = std::string(TORVANEL_TEST_TMP) + "/app-accel-question";
    std::filesystem::remove_all(root);
    // The config folder starts empty, so no Is3D value exists under any key until a case stores
    // one.
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    const struct {
        bool targetFailed;
        bool screensaver;
        plat::MessageAnswer answer;
        bool asked;
        bool switchedOff;
    } cases[] = {
        {true, false, plat::MessageAnswer::No, true, true},
        {true, false, plat::MessageAnswer::Yes, true, false},
        {true, true, plat::MessageAnswer::No, false, false},   // a screen saver asks nothing
        {false, false, plat::MessageAnswer::No, false, false},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each case uses its own key, so a value stored by one case cannot affect the next.
        const std::string key = "Quellsoft\\AccelQuestion" + std::to_string(++run);
        plat::DebugClearCaptured();
        // In headless mode message boxes return this answer at once instead of waiting for a user.
        plat::SetHeadlessMessageAnswer(c.answer);
        {
            // The question is asked when this object is destroyed at the end of the block.
            // g3DTargetFailed is set after construction, so only the destructor sees it.
            LumoAppBase app;
            app.mRegistryKey = key;
            app.mIsScreensaver = c.screensaver;
            g3DTargetFailed = c.targetFailed;
        }
        // Both are reset so that destroying the reader at the end of the iteration does not ask
        // the question again.
        plat::SetHeadlessMessageAnswer(plat::MessageAnswer::Yes);
        g3DTargetFailed = false;
        const bool asked = plat::DebugCaptured().find("Hardware Acceleration may not have been working correctly during "
                                                      "this session.") != std::string::npos;
        EXPECT_EQ(asked, c.asked) << run;
        LumoAppBase reader;
        reader.mRegistryKey = key;
        bool is3D = true;
        // Answering No stores Is3D as false. In the other cases nothing is stored, ReadRegBool
        // returns false and is3D keeps its starting value of true.
        EXPECT_EQ(reader.ReadRegBool("Is3D", is3D), c.switchedOff) << run;
        EXPECT_EQ(is3D, !c.switchedOff) << run;
    }
}

TEST(HardwareAcceleration, AFailedCapabilityTestForgetsTheKeptChoice)
{
    const std::string root = std::string(TORVANEL_TEST_TMP) + "/app-accel-test-failed";
    std::filesystem::remove_all(root);
    setenv("XDG_CONFIG_HOME", root.c_str(), 1);
    LumoAppBase app;
    app.mRegistryKey = "Quellsoft\\AccelTestFailed";
    app.mLogicalWidth = app.mGameWindowWidth = 320;
    app.mLogicalHeight = app.mGameWindowHeight = 200;
    ASSERT_TRUE(app.WriteRegBool("Is3D", true));
    app.mWant3DTest = true;
    // The capability test fails on this memory demand, and the failure removes the stored Is3D, so
    // the read below finds nothing.
    app.mMinVidMemory = 0x7FFFFFFF;  // more video memory than any machine has
    app.CreateMainWindow();
    ASSERT_NE(app.GetDisplay()->GetTester(), nullptr);
    EXPECT_EQ(app.GetDisplay()->GetTester()->GetFailureReason(), "Not enough video memory.");
    bool is3D = false;
    EXPECT_FALSE(app.ReadRegBool("Is3D", is3D));
}

TEST(CrashInfo, NamesProductVersionAndMode)
{
    // The clock starts at 1000 ms and then advances 3723000 ms, which is 1 h 2 min 3 s after the
    // app was created, printed as 01:02:03.
    plat::VirtualClock clock(1000);
    clock.Install();
    LumoAppBase app;
    app.mProductName = "Torvanel";
    app.mProductVersion = "1.0";
    app.mIsWindowed = false;
    clock.AdvanceMs(3723000);
    const std::string text = app.BuildCrashInfo();
    // A result of 0 from find means the text begins with these CRLF-separated lines. The thread id
    // value that follows is not compared.
    EXPECT_EQ(text.find("Product: Torvanel\r\nVersion: 1.0\r\nTime Loaded: 01:02:03\r\n\r\nFullscreen: Yes\r\n"
                        "Primary ThreadId: "),
              0u);
}

TEST(ImageSet, MemoryImagesRegisterWhileTheApplicationExists)
{
    LumoAppBase app;
    // Counting relative to the starting value allows for images the application has already
    // registered.
    const size_t before = app.MemoryImageCount();
    {
        // Constructing a MemoryImage registers it with the living application and destroying it
        // unregisters it. The drop and recommit calls therefore run over a set that includes this
        // image.
        MemoryImage image;
        EXPECT_EQ(app.MemoryImageCount(), before + 1);
        app.DropImageNativeTables();
        app.DropImageExtraData();
        app.RecommitImages();
    }
    EXPECT_EQ(app.MemoryImageCount(), before);
}

TEST(Lifecycle, InitStartAndAConfirmedCloseRunTheWholeApplication)
{
    const std::string root = std::string(TORVANEL_TEST_TMP) + "/app-lifecycle";
    std::filesystem::remove_all(root);
    // Both folders point at fresh scratch paths, so Init and Start touch no real user settings.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    class ClosingApp : public LumoAppBase {
    public:
        void BackgroundLoad() override { loaded = true; }
        void LoadingCompleted() override { completedOnMain = std::this_thread::get_id() == mMainThreadId.load(); }
        void UpdateTick() override
        {
            LumoAppBase::UpdateTick();
            // After a few updates the player closes the window and says yes.
            if (mUpdateCount == 5) plat::PostWindowMessage({MainWindow()->Id(), plat::WM_CLOSE, 0, 0});
        }
        // The confirmation gives up a widget in the deferred-message pass, where no timing
        // step follows to delete it.
        int AskExitConfirmation(const std::string&, const std::string&) override
        {
            DeferWidgetDelete(new Abandoned(abandonedDeleted));
            return 1000;
        }
        void AfterMainLoopHook() override { afterLoop = true; }
        struct Abandoned : Widget {
            explicit Abandoned(bool& deleted) : mDeleted(deleted) {}
            ~Abandoned() override { mDeleted = true; }
            bool& mDeleted;
        };
        bool abandonedDeleted = false;
        std::atomic<bool> loaded{false};
        bool completedOnMain = false;
        bool afterLoop = false;
    } app;
    app.mProductName = "LifecycleTest";
    app.SetCommandLine("game");
    // Init must come before Start because it creates the main window that the posted close message
    // is addressed to.
    app.Init();
    ASSERT_TRUE(app.mInitDone);
    ASSERT_NE(app.MainWindow(), nullptr);
    // Start runs the main loop until the confirmed close shuts the application down. The loader
    // and LoadingCompleted finish before it returns.
    app.Start();
    EXPECT_TRUE(app.mShutdown);
    EXPECT_TRUE(app.mExitConfirmed);
    EXPECT_TRUE(app.loaded);
    EXPECT_TRUE(app.completedOnMain);
    EXPECT_TRUE(app.afterLoop);
    EXPECT_TRUE(app.abandonedDeleted);  // deleted when the loop ended, not left to the destructor
    EXPECT_FALSE(app.mCursorPollerActive);
    // At least five updates ran because the close is posted at the fifth update.
    EXPECT_GE(app.mUpdateCount, 5u);
}
