// The game runs in a folder that holds its content: the test's folder gets links to what
// the build wrote into build/game.
#pragma once
#include <filesystem>
#include <string>

namespace systemtest {

inline void LinkGameContent(const std::string& folder)
{
    namespace fs = std::filesystem;
    const fs::path game = fs::path(TORVANEL_TEST_TMP) / ".." / "game";
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        const fs::path link = fs::path(folder) / entry.path().filename();
        if (!fs::exists(fs::symlink_status(link))) fs::create_symlink(fs::canonical(entry.path()), link);
    }
}

}  // namespace systemtest
