// A run recorded with -record plays back with -play to the same update count.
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

const std::string kGame = std::string(TORVANEL_TEST_TMP) + "/../src/torvanel";

class DemoRecordPlay : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string(TORVANEL_TEST_TMP) + "/system-demo-record-play";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        systemtest::LinkGameContent(folder);
    }

    // Runs the program with the option until it has loaded its resource groups and about
    // ms more, then ends its session; the debug log.
    std::string Run(const char* option, int ms)
    {
        const std::string log = folder + "/" + (option + 1) + ".log";
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            setenv("TORVANEL_DEBUG", "1", 1);
            if (!freopen(log.c_str(), "w", stderr) || chdir(folder.c_str()) != 0)
                _exit(101);
            execl(kGame.c_str(), kGame.c_str(), option, static_cast<char*>(nullptr));
            _exit(103);
        }
        for (int waited = 0; waited < 60000 && Read(log).find("Resource Loading Time") == std::string::npos;
             waited += 20)
            usleep(20000);
        usleep(useconds_t(ms) * 1000);
        kill(pid, SIGTERM);
        int status = 0;
        for (int waited = 0; waited < 5000 && waitpid(pid, &status, WNOHANG) != pid; waited += 10)
            usleep(10000);
        if (kill(pid, 0) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return Read(log);
    }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string UpdateCount(const std::string& log)
    {
        const size_t at = log.find("Update Count  = ");
        return at == std::string::npos ? "none" : log.substr(at + 16, log.find('\r', at) - at - 16);
    }

    std::string folder;
};

}  // namespace

TEST_F(DemoRecordPlay, ThePlaybackRunsTheRecordedUpdates)
{
    const std::string recorded = UpdateCount(Run("-record", 2000));
    ASSERT_NE(recorded, "none");
    ASSERT_NE(recorded, "0");
    ASSERT_TRUE(std::filesystem::exists(folder + "/data/Quellsoft/Torvanel/lumoapp.dmo"));
    // The playback stops at the end of the stream; it has time enough to get there.
    EXPECT_EQ(UpdateCount(Run("-play", 5000)), recorded);
}
