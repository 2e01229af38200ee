// A run recorded with -record plays back with -play to the same update count.
#include "support/ProgramProcess.h"
#include "support/GameFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace {

// Bounds for a busy machine; a healthy run takes a fraction of them.
constexpr int kBoundMs = 120000;

class DemoRecordPlay : public testing::Test {
protected:
    void SetUp() override
    {
        folder = std::string(TORVANEL_TEST_TMP) + "/system-demo-record-play";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        systemtest::LinkGameContent(folder);
    }

    // Runs the program with the option for the given seconds once it has loaded, then ends
    // its session; the update count it reported, or "none".
    std::string UpdateCountOfRun(const std::string& option, useconds_t seconds) const
    {
        const programs::Launch launch{
            .program = TORVANEL_PROGRAM, .folder = folder, .log = option.substr(1) + ".log", .args = {option}};
        const std::string log = folder + "/" + launch.log;
        const pid_t pid = programs::Start(launch);
        if (pid <= 0) return "none";
        if (programs::WaitUntilUp(launch, pid, kBoundMs) &&
            programs::WaitForText(log, "Resource Loading Time", kBoundMs)) {
            usleep(seconds * 1000000);
            kill(pid, SIGTERM);
        }
        EXPECT_EQ(programs::WaitFor(pid, kBoundMs), 0) << option;
        return UpdateCount(programs::ReadFile(log));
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
    // Recorded: a few seconds (a busy machine may spend the first on one frame).
    const std::string recorded = UpdateCountOfRun("-record", 3);
    ASSERT_NE(recorded, "none");
    ASSERT_NE(recorded, "0");
    ASSERT_TRUE(std::filesystem::exists(folder + "/data/Quellsoft/Torvanel/lumoapp.dmo"));
    // The playback stands still at the end of the stream, and says nothing when it gets there:
    // a run is ended after a while, and one that had not got there yet (a busy machine plays
    // slowly) is played again with three times as long.
    std::string played;
    for (useconds_t seconds = 10; seconds <= 90; seconds *= 3) {
        played = UpdateCountOfRun("-play", seconds);
        if (played == "none" || std::stoll(played) >= std::stoll(recorded)) break;
    }
    EXPECT_EQ(played, recorded);
}
