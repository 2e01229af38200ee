/*
 * Tests the crash catcher from three sides: how a fault record becomes report text, how a report
 * is posted as a multipart HTTP request, and how a fault leaves crash.txt, a crash.pending marker
 * and a saved demo that the next start takes up once. gCrashCatcher is one global shared by every
 * test, so the fixture gives each test a fresh folder named after it and resets the catcher's
 * folder and app state on teardown. Tests that fault for real do it in a forked child and check
 * the files from the parent after waitpid. The report dialog is driven by window messages queued
 * before the call that runs its loop.
 */
#include "shell/CrashCatcher.h"

#include "base/CommonUtils.h"
#include "shell/DemoStream.h"
#include "shell/LumoAppBase.h"
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include "HttpTinyServer.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace Lumo;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through this macro; Clang only through __has_feature, which is
// checked next.
#define TORVANEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVANEL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Reads the whole file as bytes; a file that cannot be opened yields an empty string, so the
// checks that follow fail rather than throw.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CrashReport : public testing::Test {
protected:
    // The folder is emptied first so that files left by an earlier run cannot pass for this run's
    // report.
    void SetUp() override
    {
        folder = std::string(TORVANEL_TEST_TMP) + "/crash-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    // A user-data folder of the test's own, as a start of the program sets it.
    std::string MakeUserFolder()
    {
        // Set before SetUserDataDir so that the user-data folder it settles on lies under this
        // test's folder; the 1 overwrites any value already set.
        setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
        SetUserDataDir();
        return GetUserDataDir();
    }
    void TearDown() override
    {
        // Without this reset a later test in the same process would still write reports into this
        // folder or format them with this test's app state, whose pointers may no longer be valid.
        gCrashCatcher.SetReportFolder("");
        gCrashCatcher.SetAppState(CrashAppState{});
    }
    std::string folder;
};

// Known codes get their name, while an unknown code gets "Unknown exception:" with its code in
// unpadded lower-case hex; the address is eight upper-case hex digits and the thread is unpadded
// upper-case hex.
TEST(CrashText, FirstLineNamesTheExceptionCodeAddressAndThread)
{
    CrashFault fault;
    fault.code = 0xC0000005;
    fault.address = 0x0040100A;
    fault.threadId = 0x1A2B;
    const std::string report = gCrashCatcher.FormatReport(fault);
    // The prefix runs up to and including the first CRLF; if there were none, npos + 2 wraps to 1
    // and the check fails on a one-character string.
    EXPECT_EQ(report.substr(0, report.find("\r\n") + 2),
              "Exception: Access Violation (code 0xc0000005) at address 0040100A in thread 1A2B\r\n");
    fault.code = 0x12345;
    const std::string unknown = gCrashCatcher.FormatReport(fault);
    EXPECT_EQ(unknown.substr(0, unknown.find("\r\n") + 2),
              "Unknown exception: (code 0x12345) at address 0040100A in thread 1A2B\r\n");
    EXPECT_STREQ(ExceptionName(0xC00000FD), "Stack Overflow");
    EXPECT_STREQ(ExceptionName(0x80000003), "Breakpoint");
    EXPECT_EQ(ExceptionName(0xFFFFFFFF), nullptr);
}

TEST(CrashText, AddressesInTheProgramGetItsModuleAndALogicalAddress)
{
    CrashFault fault;
    fault.code = 0xC0000094;
    // An address inside the test binary itself, so that the report can name its module and give a
    // logical address for it.
    fault.address = reinterpret_cast<uintptr_t>(&ExceptionName);
    fault.frames[0] = fault.address;
    fault.frameCount = 1;
    fault.registerNames[0] = "RAX";
    fault.registers[0] = 0x1234;
    fault.registerCount = 1;
    const std::string report = gCrashCatcher.FormatReport(fault);
    EXPECT_NE(report.find("Exception: Integer Divide by Zero (code 0xc0000094)"), std::string::npos);
    EXPECT_NE(report.find("\r\nModule: test_shell\r\nLogical Address: 000"), std::string::npos) << report;
    // Registers are printed as 16 hex digits, so 0x1234 shows as 0000000000001234.
    EXPECT_NE(report.find("RAX:0000000000001234\r\n"), std::string::npos);
    EXPECT_NE(report.find("System: "), std::string::npos);
    const std::string subject = CrashCatcher::ReportSubject(report);
    // The digits depend on where the binary was loaded, so only the form is fixed: 13 characters
    // of "Exception at ", 4 digits, then the colon at index 17.
    EXPECT_EQ(subject.size(), std::string("Exception at 0001:00000000").size());
    EXPECT_EQ(subject.substr(0, 13), "Exception at ");
    EXPECT_EQ(subject[17], ':');
}

TEST(CrashText, TheFormPostsEveryFieldAndCountsTheClosingBoundary)
{
    // Extra fields come first, then prod, version, usertext, errortitle and errortext, and last
    // the optional file part.
    const std::string request = BuildCrashSubmission("reports.example", {{"extra", "1"}}, "Product", "1.0", "it broke",
                                                     "Exception at 0001:00000010", "report", std::string("DMO"));
    const std::string boundary = "---------------------------7d3e1f30eec";
    const std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"extra\"\r\n\r\n1\r\n" +
                             "--" + boundary + "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nProduct\r\n" +
                             "--" + boundary + "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n" +
                             "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\n" + "--" +
                             boundary +
                             "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at "
                             "0001:00000010\r\n" +
                             "--" + boundary + "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nreport\r\n" +
                             "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tamrix.dmo\"\r\n"
                             "Content-Type: application/octet-stream\r\n\r\nDMO\r\n" +
                             "--" + boundary + "--\r\n";
    // Content-Length counts the body through the closing "--boundary--" line and its CRLF.
    const std::string head = "POST /plenar_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" +
                             boundary +
                             "\r\nUser-Agent: Mozilla/4.0 (compatible; tamrix)\r\nHost: reports.example\r\n"
                             "Content-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(request, head + body);
    // Without an attachment there is no file part.
    const std::string plain =
        BuildCrashSubmission("h", {}, "P", "V", "", "S", "R", std::nullopt);
    EXPECT_EQ(plain.find("demofile"), std::string::npos);
}

TEST_F(CrashReport, ARealFaultInAChildWritesTheReportAndTheDemo)
{
#ifdef TORVANEL_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer takes the fault signal first and ends the child with its "
                    "own report, so the crash catcher never runs";
#endif
    const std::string demoPath = folder + "recorded.dmo";
    // Forking lets the fault kill only the child, while the parent inspects the files it left.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The app state handed to the catcher points at these, so they get static storage.
        static DemoStream demo;
        static uint32_t updates = 77;
        demo.RecordKey(5, true, 65);
        gCrashCatcher.SetReportFolder(folder);
        gCrashCatcher.SetDemoPath(demoPath);
        gCrashCatcher.SetCrashInfo("Product: Test\r\n", 0);
        // The loaded demo later reports seed 99, accepts version "9.9" and ends at 77, so the
        // saved demo takes these from the app state.
        gCrashCatcher.SetAppState(CrashAppState{&demo, true, 99, "9.9", &updates});
        // A store into a page that allows no access.
        void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // volatile keeps the compiler from dropping the store, which must really touch the
        // PROT_NONE page.
        int* volatile forbidden = static_cast<int*>(page);
        *forbidden = 1;
        // Reached only if no fault happened; _exit also keeps the child from running the test
        // framework's exit handlers.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The catcher must let the child end by the signal after writing its files, not exit normally.
    ASSERT_TRUE(WIFSIGNALED(status)) << std::hex << status;
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    const std::string report = ReadFile(folder + "crash.txt");
    // An rfind at position 0 is a starts-with check; the Linux SIGSEGV is reported under the
    // access-violation code.
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nModule: test_shell\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("RIP:"), std::string::npos);
    EXPECT_NE(report.find("\r\nProduct: Test\r\n"), std::string::npos);

    DemoStream loaded;
    uint32_t seed = 0;
    std::string error;
    ASSERT_TRUE(loaded.Load(demoPath, "9.9", seed, error)) << error;
    EXPECT_EQ(seed, 99u);
    EXPECT_EQ(loaded.mDemoEndUpdateCount, 77);
    // The stream runs to the fault's update: the key at 5, then idle commands up to 77.
    DemoCommand command;
    // Each entry packs update * 100 + command code: 503 is code 3 at update 5, and 2031 is code 31
    // at update 20.
    std::vector<int> seen;
    for (uint32_t update = 0; update <= 80; ++update)
        while (loaded.NextDueCommand(update, command))
            seen.push_back(int(update) * 100 + command.code);
    EXPECT_EQ(seen, (std::vector<int>{503, 2031, 3531, 5031, 6531, 7731}));

    // The next start takes the report once, with the demo to attach.
    gCrashCatcher.SetReportFolder(folder);
    // The first take after a start returns the report and sets the attachment; the second take
    // finds nothing.
    const std::optional<std::string> pending = gCrashCatcher.TakePendingReport();
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->rfind("Exception: Access Violation", 0), 0u);
    EXPECT_EQ(gCrashCatcher.PendingAttachment(), demoPath);
    EXPECT_FALSE(gCrashCatcher.TakePendingReport());
}

// An application that sends a file of its own with a crash report.
class AppWithLog : public LumoAppBase {
public:
    explicit AppWithLog(std::string path) : mPath(std::move(path)) {}
    // Returns a file path rather than text, and the test below expects that path as the pending
    // attachment.
    std::string GetExtraCrashText() override { return mPath; }

private:
    std::string mPath;
};

TEST_F(CrashReport, TheApplicationsFileIsSentInPlaceOfTheRecordedDemo)
{
#ifdef TORVANEL_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer takes the fault signal first and ends the child with its "
                    "own report, so the crash catcher never sends the application's file";
#endif
    const std::string demoPath = folder + "recorded.dmo";
    const std::string logPath = folder + "game.log";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        static AppWithLog app(logPath);
        app.mDemoFilePath = demoPath;
        app.mDemoRecording = true;
        gCrashCatcher.SetReportFolder(folder);
        // Hands the application's state to the catcher, which makes the demo saving and the extra
        // file part of a later fault.
        app.PrepareCrashReport();
        // A raised signal with no real memory fault behind it still goes through the catcher.
        raise(SIGSEGV);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << std::hex << status;

    // The demo is saved all the same; the report takes the application's file along.
    EXPECT_TRUE(std::filesystem::exists(demoPath));
    gCrashCatcher.SetReportFolder(folder);
    ASSERT_TRUE(gCrashCatcher.TakePendingReport());
    EXPECT_EQ(gCrashCatcher.PendingAttachment(), logPath);
}

TEST_F(CrashReport, StackLinesOfLoadedModulesGetTheirFunctionsNamed)
{
    CrashFault fault;
    fault.code = 0xC0000005;
    // An address one byte into a libc function, outside the test binary, so it resolves to the
    // name with +0x1.
    fault.frames[0] = reinterpret_cast<uintptr_t>(&getpid) + 1;
    fault.frameCount = 1;
    const std::string report = gCrashCatcher.FormatReport(fault);
    std::ofstream(folder + "crash.txt", std::ios::binary) << report;
    // An empty crash.pending marks crash.txt as not yet shown; when the file has content, that
    // content names the attachment, as in the sending test.
    std::ofstream(folder + "crash.pending");
    gCrashCatcher.SetReportFolder(folder);
    // The function names are resolved when the report is taken, not when FormatReport writes it.
    const std::optional<std::string> named = gCrashCatcher.TakePendingReport();
    ASSERT_TRUE(named);
    EXPECT_NE(named->find("getpid+0x1"), std::string::npos) << *named;
}

TEST_F(CrashReport, WithoutAReportFolderAFaultWritesNothing)
{
    CrashFault fault;
    gCrashCatcher.SetReportFolder("");
    gCrashCatcher.HandleFault(fault);
    // With no folder set, a relative path would end up in the working directory, so that is where
    // nothing may appear.
    EXPECT_FALSE(std::filesystem::exists("crash.txt"));
}

}  // namespace

namespace {

TEST_F(CrashReport, TheNextStartShowsALeftReportOnceAndClosingItSendsNothing)
{
    const std::string userFolder = MakeUserFolder();
    std::ofstream(userFolder + "crash.txt", std::ios::binary) << "Exception: Access Violation\r\n";
    std::ofstream(userFolder + "crash.pending");
    // Any send would go to the local host, not to a report server.
    gCrashReportHost = "127.0.0.1:1";
    LumoAppBase app;
    app.mDemoRecording = true;
    app.mDemoFilePath = userFolder + "lumoapp.dmo";
    gCrashCatcher.SetReportFolder(userFolder);
    // Clears messages left by other tests, so that only the WM_CLOSE below drives the dialog.
    plat::ClearWindowMessages();
    plat::PostWindowMessage({0, plat::WM_CLOSE, 0, 0});
    app.ShowPendingCrashReport();
    // Cleared so that later tests do not post to this host.
    gCrashReportHost.clear();
    EXPECT_FALSE(std::filesystem::exists(userFolder + "crash.pending"));
    EXPECT_TRUE(std::filesystem::exists(userFolder + "crash.txt"));
    EXPECT_FALSE(gCrashCatcher.TakePendingReport());
    EXPECT_EQ(app.DialogCounter(), 0);
    // Nothing of it went into this run's demo, which goes on recording.
    EXPECT_EQ(app.mDemo.mDemoData.GetDataLength(), 0);
    EXPECT_TRUE(app.mDemoRecording);
    plat::ClearWindowMessages();
}

}  // namespace

namespace {

void Click(int x, int y)
{
    plat::PostWindowMessage({0, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakeLParam(x, y)});
    plat::PostWindowMessage({0, plat::WM_LBUTTONUP, 0, plat::MakeLParam(x, y)});
}

TEST_F(CrashReport, SendingPostsTheReportWithTheCommentAndTheDemo)
{
    const std::string userFolder = MakeUserFolder();
    std::ofstream(userFolder + "crash.txt", std::ios::binary) << "Exception: Access Violation\r\nModule: torvanel\r\n"
                                                              << "Logical Address: 0002:00000010\r\n";
    std::ofstream(userFolder + "old.dmo", std::ios::binary) << "DEMO";
    std::ofstream(userFolder + "crash.pending") << userFolder + "old.dmo";
    TinyServer server("HTTP/1.0 200 OK\r\n\r\nthanks");
    gCrashReportHost = "127.0.0.1:" + server.Url().substr(17, server.Url().size() - 18);
    LumoAppBase app;
    gCrashCatcher.SetReportFolder(userFolder);
    plat::ClearWindowMessages();
    // "Send Report" of the 640 by 480 report window, two characters for the comment, then
    // "Continue" of the 640 by 300 details window (both centred on the 1280 by 720 screen).
    Click(490, 120 + 480 - 24 - 12);
    plat::PostWindowMessage({0, plat::WM_CHAR, 'h', 0});
    plat::PostWindowMessage({0, plat::WM_CHAR, 'i', 0});
    // The details window's top is (720 - 300) / 2 = 210, so y is 474, 36 above its bottom edge at
    // 510.
    Click(490, 210 + 300 - 24 - 12);
    app.ShowPendingCrashReport();
    gCrashReportHost.clear();
    plat::ClearWindowMessages();

    const std::string& request = server.Received();
    EXPECT_EQ(request.rfind("POST /plenar_error.php HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("name=\"usertext\"\r\n\r\nhi\r\n"), std::string::npos) << request;
    // The subject is built from the report's "Logical Address: 0002:00000010" line.
    EXPECT_NE(request.find("name=\"errortitle\"\r\n\r\nException at 0002:00000010\r\n"), std::string::npos);
    // The file part carries the bytes of old.dmo, the path named in crash.pending.
    EXPECT_NE(request.find("filename=\"tamrix.dmo\"\r\nContent-Type: application/octet-stream\r\n\r\nDEMO\r\n"),
              std::string::npos);
    EXPECT_EQ(app.DialogCounter(), 0);
}

}  // namespace

namespace {

TEST_F(CrashReport, AFaultAfterAnOldReportSavesThisRunsDemoAndLeavesTheOldAttachment)
{
    const std::string userFolder = MakeUserFolder();
    std::ofstream(userFolder + "crash.txt", std::ios::binary) << "Exception: Access Violation\r\n";
    std::ofstream(userFolder + "old.dmo", std::ios::binary) << "OLD DEMO";
    std::ofstream(userFolder + "crash.pending") << userFolder + "old.dmo";
    LumoAppBase app;
    app.mDemoRecording = true;
    app.mDemoFilePath = userFolder + "run.dmo";
    app.mDemo.RecordKey(3, true, 65);
    gCrashCatcher.SetReportFolder(userFolder);
    // As Init does: ready for a fault of this run, then the old report is shown and closed.
    app.PrepareCrashReport();
    plat::ClearWindowMessages();
    plat::PostWindowMessage({0, plat::WM_CLOSE, 0, 0});
    app.ShowPendingCrashReport();
    plat::ClearWindowMessages();
    EXPECT_EQ(gCrashCatcher.PendingAttachment(), userFolder + "old.dmo");

    // A fault of this run, as the signal handler hands it on.
    CrashFault fault;
    fault.code = 0xC0000005;
    // Called directly, without a signal, to write what a fault of this run leaves behind.
    gCrashCatcher.HandleFault(fault);
    EXPECT_EQ(ReadFile(userFolder + "old.dmo"), "OLD DEMO");
    DemoStream saved;
    uint32_t seed = 0;
    std::string error;
    EXPECT_TRUE(saved.Load(userFolder + "run.dmo", app.mProductVersion, seed, error)) << error;
    // crash.pending now names this run's demo, while old.dmo itself stays untouched.
    EXPECT_EQ(ReadFile(userFolder + "crash.pending"), userFolder + "run.dmo");
}

TEST_F(CrashReport, TheTimeLoadedIsTheFaults)
{
    // Advances add up from case to case, and the shown time counts only them, not the clock's
    // starting 5000.
    plat::VirtualClock clock(5000);
    clock.Install();
    LumoAppBase app;
    app.PrepareCrashReport();
    CrashFault fault;
    const struct {
        uint32_t ms;
        const char* shown;
    } cases[] = {
        {999, "Time Loaded: 00:00:00\r\n"},
        {((3 * 60 + 25) * 60 + 45) * 1000 + 999, "Time Loaded: 03:25:46\r\n"},
        {uint32_t(100 * 3600 * 1000), "Time Loaded: 103:25:46\r\n"},
    };
    for (const auto& c : cases) {
        clock.AdvanceMs(c.ms);
        const std::string report = gCrashCatcher.FormatReport(fault);
        EXPECT_NE(report.find(std::string("\r\nVersion: ") + app.mProductVersion + "\r\n" + c.shown), std::string::npos)
            << report;
    }
}

TEST_F(CrashReport, TheCrashTextShowsTheScreenModeInForce)
{
    LumoAppBase app;
    app.mLogicalWidth = app.mGameWindowWidth = 320;
    app.mLogicalHeight = app.mGameWindowHeight = 200;
    app.CreateMainWindow();
    app.PrepareCrashReport();
    CrashFault fault;
    EXPECT_NE(std::string(gCrashCatcher.FormatReport(fault)).find("\r\nFullscreen: No\r\n"), std::string::npos);
    // false asks for full screen; the report reads the mode at format time, not the mode at
    // prepare time.
    app.SwitchScreenMode(false);
    ASSERT_FALSE(app.mWindowedNow);
    EXPECT_NE(std::string(gCrashCatcher.FormatReport(fault)).find("\r\nFullscreen: Yes\r\n"), std::string::npos);
    app.SwitchScreenMode(true);
    EXPECT_NE(std::string(gCrashCatcher.FormatReport(fault)).find("\r\nFullscreen: No\r\n"), std::string::npos);
}

TEST_F(CrashReport, ThePlaybacksDisplayCommandsShowInTheCrashText)
{
    // The recording started in a window and went full screen at update 5.
    DemoStream recorded;
    recorded.RecordDisplay(0, true, 60);
    recorded.RecordDisplay(5, false, 60);
    LumoAppBase app;
    app.mDemoPlayback = true;
    app.mDemo.mDemoData.SetData(recorded.mDemoData.GetData(), recorded.mDemoData.GetDataLength());
    bool windowed = false;
    app.mDemo.ReplayDisplay(0, windowed, app.mRefreshRate);
    app.mIsWindowed = windowed;
    app.PrepareCrashReport();
    CrashFault fault;
    EXPECT_NE(std::string(gCrashCatcher.FormatReport(fault)).find("\r\nFullscreen: No\r\n"), std::string::npos);
    // Replays updates 0 through 5 inclusive, so the full-screen command at update 5 is applied.
    for (app.mUpdateCount = 0; app.mUpdateCount <= 5; ++app.mUpdateCount) app.ReplayDueDemoCommands();
    ASSERT_FALSE(app.mIsWindowed);
    EXPECT_NE(std::string(gCrashCatcher.FormatReport(fault)).find("\r\nFullscreen: Yes\r\n"), std::string::npos);
}

}  // namespace
