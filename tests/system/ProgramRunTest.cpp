// Whole-program runs under SDL's offscreen video driver, and one without any display.
#include "support/ProgramProcess.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using programs::Launch;
using programs::ReadFile;
using programs::WaitFor;

// Bounds for a busy machine; a healthy run takes a fraction of them.
constexpr int kStartMs = 60000;
constexpr int kEndMs = 60000;

class ProgramRun : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string(TORVANEL_TEST_TMP) + "/system-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        systemtest::LinkGameContent(folder);
    }

    // The program with its own data folders; its debug output goes to log.
    Launch Program(const std::string& log) const { return Launch{.program = TORVANEL_PROGRAM, .folder = folder, .log = log}; }

    std::string Log(const std::string& name) const { return ReadFile(folder + "/" + name); }

    std::string folder;
};

}  // namespace

TEST_F(ProgramRun, RunsAndShutsDownCleanlyWhenTheSessionEnds)
{
    const Launch first = Program("first.log");
    const pid_t pid = programs::Start(first);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(programs::WaitUntilUp(first, pid, kStartMs)) << Log("first.log");

    // A second copy ends at once and asks the first to come to the front.
    const pid_t second = programs::Start(Program("second.log"));
    EXPECT_EQ(WaitFor(second, kEndMs), 0);

    kill(pid, SIGINT);
    EXPECT_EQ(WaitFor(pid, kEndMs), 0);
    const std::string log = Log("first.log");
    EXPECT_NE(log.find("Update Count  = "), std::string::npos) << log;
    EXPECT_EQ(Log("second.log").find("Update Count"), std::string::npos);
}

TEST_F(ProgramRun, WithoutADisplayItSaysSoInOneLineAndFails)
{
    Launch launch = Program("no-display.log");
    launch.headless = false;
    const pid_t pid = programs::Start(launch);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitFor(pid, kEndMs), 1);
    // Its own line ends the output; libraries SDL tried may have complained before it.
    const std::string line = "torvanel: no display found (DISPLAY/WAYLAND_DISPLAY not set or unreachable)\n";
    const std::string log = Log("no-display.log");
    ASSERT_GE(log.size(), line.size()) << log;
    EXPECT_EQ(log.substr(log.size() - line.size()), line);
    EXPECT_TRUE(log.size() == line.size() || log[log.size() - line.size() - 1] == '\n') << log;
    // It ended before it took any user data.
    EXPECT_FALSE(std::filesystem::exists(folder + "/data"));
}

TEST_F(ProgramRun, AFatalErrorAtStartEndsWithAFailureStatus)
{
    namespace fs = std::filesystem;
    // Without its resource manifest and archive, and with a demo to play that is not there.
    const struct {
        const char* log;
        bool content;
        std::vector<std::string> args;
    } cases[] = {
        {"no-content.log", false, {}},
        {"no-demo.log", true, {"-play"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.content) systemtest::LinkGameContent(folder);
        Launch launch = Program(c.log);
        launch.args = c.args;
        const pid_t pid = programs::Start(launch);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitFor(pid, kEndMs), 1) << c.log;
        // The reason was shown (the box goes to the log where none can be shown).
        EXPECT_NE(Log(c.log).find("Message box \""), std::string::npos) << Log(c.log);
    }
}

TEST_F(ProgramRun, AtExitOnlyTheWebAddressOfThePlayShortcutBesideTheProgramIsOpened)
{
    namespace fs = std::filesystem;
    // The program in a folder of its own, with its shortcut and a stand-in browser launcher
    // that notes what it was asked to open.
    const std::string programDir = folder + "/program";
    fs::create_directories(programDir);
    fs::create_directories(folder + "/bin");
    fs::copy_file(TORVANEL_PROGRAM, programDir + "/torvanel");
    std::ofstream(programDir + "/play.url") << "[InternetShortcut]\r\nURL=https://example.invalid/play\r\n";
    fs::create_directories(folder + "/fscommand");
    const std::string opened = folder + "/opened.txt";
    {
        std::ofstream launcher(folder + "/bin/xdg-open");
        launcher << "#!/bin/sh\necho \"$@\" >> '" << opened << "'\n";
    }
    fs::permissions(folder + "/bin/xdg-open", fs::perms::owner_all);
    {
        // A program in the current folder where the original looked for one is never started.
        std::ofstream program(folder + "/fscommand/vorun.exe");
        program << "#!/bin/sh\ntouch '" << folder << "/fscommand-ran'\n";
    }
    fs::permissions(folder + "/fscommand/vorun.exe", fs::perms::owner_all);

    Launch launch = Program("shortcut.log");
    launch.program = programDir + "/torvanel";
    launch.pathFront = folder + "/bin";
    const pid_t pid = programs::Start(launch);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(programs::WaitUntilUp(launch, pid, kStartMs)) << Log("shortcut.log");
    kill(pid, SIGINT);
    EXPECT_EQ(WaitFor(pid, kEndMs), 0);
    // The launcher runs on its own.
    for (int waited = 0; waited < kEndMs && ReadFile(opened).find('\n') == std::string::npos; waited += 20)
        usleep(20000);
    EXPECT_EQ(ReadFile(opened), "https://example.invalid/play\n");
    EXPECT_FALSE(fs::exists(folder + "/fscommand-ran"));
}
