// Helpers of the profile tests: a per-user data folder of the test's own under the scratch
// area, and profile files built by hand.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/CommonUtils.h"
#include "platform/DebugLog.h"

namespace profiletest {

namespace fs = std::filesystem;

// Fixture that gives each test its own empty user data folder: SetUp points XDG_DATA_HOME at a
// fresh directory before asking Lumo for the user data folder, and TearDown puts the variable back
// as it was.
class DataFolder : public testing::Test {
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // Suite "Profile" with test "Load" gives TORVANEL_TEST_TMP/profiles-Profile-Load, so two
        // tests never share a folder.
        root = fs::path(TORVANEL_TEST_TMP) /
               (std::string("profiles-") + info->test_suite_name() + "-" + info->name());
        // Leftovers from an earlier run are removed so every test starts from nothing.
        fs::remove_all(root);
        // An unset variable and one set to an empty string both leave oldDataHome empty, and
        // TearDown then unsets the variable.
        if (const char* old = getenv("XDG_DATA_HOME")) oldDataHome = old;
        // The variable is changed before SetUserDataDir is called, so the folder is chosen while
        // the variable points under root.
        setenv("XDG_DATA_HOME", root.c_str(), 1);
        Lumo::SetUserDataDir();
        folder = Lumo::GetUserDataDir();
        // Clears captured debug messages so a test sees only its own.
        plat::DebugClearCaptured();
    }
    void TearDown() override
    {
        if (oldDataHome.empty()) unsetenv("XDG_DATA_HOME");
        else setenv("XDG_DATA_HOME", oldDataHome.c_str(), 1);
    }

    // Names of files here are UTF-8, as on disk.
    void Write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the next call; a failed open writes nothing and reports nothing.
        std::ofstream(folder + name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string Read(const std::string& name)
    {
        std::ifstream in(folder + name, std::ios::binary);
        // A missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) { return fs::exists(folder + name); }
    // Every entry of the folder, sorted.
    std::vector<std::string> Entries()
    {
        std::vector<std::string> names;
        // directory_iterator gives no set order, hence the sort below.
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    std::string folder;
    std::string oldDataHome;
};

// A profile file, field by field, little-endian.
struct Record {
    std::string name = "Bob";
    int32_t rank = 3;
    uint8_t showHelp = 0;
    int32_t level = 17;
    int32_t lives = 2;
    int32_t playSeconds = 4000;
    int32_t totalScore = 250000;
    int32_t shipsDown = 40;
    int32_t shipsInjured = 12;
    uint8_t fullScreen = 0;
    double sfxVolume = 0.5;
    double musicVolume = 0.75;

    // Lays out 10 name bytes, rank, showHelp, six int32 fields, fullScreen and two doubles: 10 + 4
    // + 1 + 24 + 1 + 16 = 56 bytes.
    std::string Bytes() const
    {
        std::string out = name;
        // "Bob" gets seven NUL bytes; a longer name is cut to its first 10 bytes.
        out.resize(10, '\0');  // a name of 10 bytes keeps no terminator
        // Lowest byte first: rank 3 becomes 03 00 00 00.
        auto i32 = [&](int32_t v) { for (int i = 0; i < 4; ++i) out += char(uint32_t(v) >> (8 * i)); };
        auto f64 = [&](double v) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            for (int i = 0; i < 8; ++i) out += char(bits >> (8 * i));
        };
        i32(rank);
        out += char(showHelp);
        i32(level);
        i32(lives);
        i32(playSeconds);
        i32(totalScore);
        i32(shipsDown);
        i32(shipsInjured);
        out += char(fullScreen);
        f64(sfxVolume);
        f64(musicVolume);
        return out;
    }
};

}  // namespace profiletest
