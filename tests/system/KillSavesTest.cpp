// Saves killed (SIGKILL) at random moments: afterwards every saved file is the old version or
// the new one, byte for byte, it loads, and at most the one temporary file that was being
// written is left over. The delays come from a seeded generator, so a failing run repeats.
// TORVANEL_KILLS_PER_KIND and TORVANEL_KILL_SEED set the run; scripts/kill-saves runs it long.
#include "support/ProgramProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;  // path below the folder -> bytes

// Bounds for a busy machine; a healthy run takes a fraction of them.
constexpr int kWaitMs = 60000;
constexpr int kLongestDelayUs = 30000;

int Setting(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// Every file the helper's saves left in its data and settings folders.
Files Saved(const std::string& folder)
{
    Files files;
    for (const char* part : {"/data", "/config"}) {
        if (!fs::exists(folder + part)) continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder + part)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

bool IsTemporary(const std::string& path) { return path.size() > 4 && path.ends_with(".tmp"); }

class KillSaves : public testing::Test {
protected:
    void SetUp() override
    {
        root = std::string(TORVANEL_TEST_TMP) + "/kill-saves";
        fs::remove_all(root);
        for (const char* version : {"a", "b"}) {
            const programs::Launch write{.program = TORVANEL_SAVE_LOOP, .folder = root + "/" + version, .log = "log",
                                         .args = {"write", version}};
            fs::create_directories(write.folder);
            ASSERT_EQ(programs::WaitFor(programs::Start(write), kWaitMs), 0) << programs::ReadFile(write.folder + "/log");
        }
        a = Saved(root + "/a");
        b = Saved(root + "/b");
        ASSERT_EQ(a.size(), 6u);  // profile, marker, scores, map, settings and the settings' lock
        for (const auto& [path, bytes] : a) {
            ASSERT_TRUE(b.contains(path)) << path;
            if (!path.ends_with(".las") && !path.ends_with(".lock")) {
                EXPECT_NE(bytes, b.at(path)) << path;
            }
        }
    }

    std::string root;
    Files a, b;
};

TEST_F(KillSaves, EveryFileIsTheOldOrTheNewVersionAfterAKill)
{
    const int kills = Setting("TORVANEL_KILLS_PER_KIND", 10);
    const int seed = Setting("TORVANEL_KILL_SEED", 1);
    std::mt19937 random{uint32_t(seed)};
    std::uniform_int_distribution<int> delayUs(0, kLongestDelayUs);
    const std::string folder = root + "/loop";
    fs::create_directories(folder);

    for (const char* kind : {"profile", "scores", "map", "settings"}) {
        int newer = 0, strays = 0;
        for (int kill = 0; kill < kills; ++kill) {
            const std::string where = std::string(kind) + " kill " + std::to_string(kill) + " seed " + std::to_string(seed);
            fs::remove(folder + "/ready");
            const programs::Launch loop{.program = TORVANEL_SAVE_LOOP, .folder = folder, .log = "log", .args = {"loop", kind}};
            const pid_t pid = programs::Start(loop);
            ASSERT_GT(pid, 0);
            for (int waited = 0; !fs::exists(folder + "/ready") && waited < kWaitMs; waited += 1) usleep(1000);
            ASSERT_TRUE(fs::exists(folder + "/ready")) << where << programs::ReadFile(folder + "/log");
            usleep(useconds_t(delayUs(random)));
            ASSERT_EQ(::kill(pid, SIGKILL), 0);
            ASSERT_EQ(programs::WaitFor(pid, kWaitMs), 200) << where << ": the loop ended by itself\n"
                                                             << programs::ReadFile(folder + "/log");

            int temporaries = 0;
            for (const auto& [path, bytes] : Saved(folder)) {
                if (IsTemporary(path)) {
                    ++temporaries;
                    continue;
                }
                ASSERT_TRUE(a.contains(path)) << where << ": " << path;
                EXPECT_TRUE(bytes == a.at(path) || bytes == b.at(path)) << where << ": " << path << " is damaged";
                if (bytes != a.at(path)) ++newer;
            }
            EXPECT_LE(temporaries, 1) << where;
            strays += temporaries;
            for (const auto& [path, bytes] : a) EXPECT_TRUE(fs::exists(folder + "/" + path)) << where << ": " << path;

            const programs::Launch load{.program = TORVANEL_SAVE_LOOP, .folder = folder, .log = "load.log", .args = {"load"}};
            EXPECT_EQ(programs::WaitFor(programs::Start(load), kWaitMs), 0) << where << programs::ReadFile(folder + "/load.log");
            if (HasFailure()) return;
        }
        std::printf("kill-saves: %s: %d kills, %d left the new version, %d left a temporary file\n", kind, kills, newer,
                    strays);
    }
}

}  // namespace
