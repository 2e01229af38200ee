// Whole-program runs under SDL's offscreen video driver.
#include "system/GameFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kProgram = std::string(TORVANEL_TEST_TMP) + "/../src/torvanel";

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

    // Starts the program with its own data folders; its debug output goes to logName.
    // pathFront goes before the search path.
    pid_t Start(const std::string& logName, const std::string& program = kProgram, const std::string& pathFront = "")
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv("TORVANEL_DEBUG", "1", 1);
            if (!pathFront.empty()) {
                const char* path = getenv("PATH");
                setenv("PATH", (pathFront + ":" + (path ? path : "")).c_str(), 1);
            }
            const std::string log = folder + "/" + logName;
            if (!freopen(log.c_str(), "w", stderr)) _exit(101);
            if (chdir(folder.c_str()) != 0) _exit(102);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(103);
        }
        return pid;
    }

    // The exit status, or -1 when the process did not end within ms.
    static int WaitFor(pid_t pid, int ms)
    {
        for (int waited = 0; waited <= ms; waited += 10) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }

    std::string Log(const std::string& name)
    {
        std::ifstream in(folder + "/" + name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // User and system time the running process has used so far.
    static double CpuSeconds(pid_t pid)
    {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Fields after the command name, which ends with the last ')': state is field 3,
        // utime 14 and stime 15.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int n = 3; n <= 15 && fields >> field; ++n) {
            if (n == 14) utime = std::stoull(field);
            if (n == 15) stime = std::stoull(field);
        }
        return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
    }

    std::string folder;
};

}  // namespace

TEST_F(ProgramRun, RunsIdleCheaplyAndShutsDownCleanlyWhenTheSessionEnds)
{
    const pid_t pid = Start("first.log");
    ASSERT_GT(pid, 0);
    // The game loads its resource groups first; the idle run starts when they are in.
    for (int i = 0; i < 3000 && Log("first.log").find("Resource Loading Time") == std::string::npos; ++i)
        usleep(20000);
    ASSERT_NE(Log("first.log").find("Resource Loading Time"), std::string::npos);
    const double before = CpuSeconds(pid);
    usleep(2000000);
    const double cpu = CpuSeconds(pid) - before;

    // A second copy ends at once and asks the first to come to the front.
    const pid_t second = Start("second.log");
    EXPECT_EQ(WaitFor(second, 3000), 0);

    kill(pid, SIGINT);
    EXPECT_EQ(WaitFor(pid, 5000), 0);
    const std::string log = Log("first.log");
    EXPECT_NE(log.find("Update Count  = "), std::string::npos) << log;
    EXPECT_EQ(Log("second.log").find("Update Count"), std::string::npos);

    // The title's pages only; an idle loop that spun would use the whole two seconds.
    RecordProperty("cpu_seconds", std::to_string(cpu));
    EXPECT_LT(cpu, 1.0);
}

TEST_F(ProgramRun, AtExitOnlyTheWebAddressOfThePlayShortcutBesideTheProgramIsOpened)
{
    namespace fs = std::filesystem;
    // The program in a folder of its own, with its shortcut and a stand-in browser launcher
    // that notes what it was asked to open.
    const std::string programDir = folder + "/program";
    fs::create_directories(programDir);
    fs::create_directories(folder + "/bin");
    fs::copy_file(kProgram, programDir + "/torvanel");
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

    const pid_t pid = Start("shortcut.log", programDir + "/torvanel", folder + "/bin");
    ASSERT_GT(pid, 0);
    usleep(1000000);
    kill(pid, SIGINT);
    EXPECT_EQ(WaitFor(pid, 5000), 0);
    for (int i = 0; i < 100 && !fs::exists(opened); ++i) usleep(20000);  // the launcher runs on its own
    std::ifstream in(opened);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "https://example.invalid/play");
    EXPECT_FALSE(fs::exists(folder + "/fscommand-ran"));
}
