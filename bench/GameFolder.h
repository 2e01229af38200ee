// The game run inside a benchmark: headless drivers, user data and settings in a temporary
// folder of its own, and the stand-in content's folder as the working folder, all put back
// when it goes.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class GameFolder {
public:
    explicit GameFolder(const std::string& name)
        : mHome(std::filesystem::temp_directory_path() / ("torvanel-bench-" + name + "-" + std::to_string(getpid()))),
          mPrevious(std::filesystem::current_path())
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("XDG_DATA_HOME", (mHome / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (mHome / "config").c_str(), 1);
        std::filesystem::current_path(TORVANEL_GAME_DIR);
    }
    ~GameFolder()
    {
        std::filesystem::current_path(mPrevious);
        std::error_code ignored;
        std::filesystem::remove_all(mHome, ignored);
    }
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

private:
    std::filesystem::path mHome;
    std::filesystem::path mPrevious;
};
