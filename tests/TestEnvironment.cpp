// Linked into every test program: headless SDL drivers and the test switch, whether the
// tests run under ctest or by hand (values already in the environment win), and a folder
// of its own for each test under the scratch folder. The test starts there, with the user
// data and settings folders inside, so nothing it writes lands anywhere else. After it the
// view a 3-D scene left goes back to its start. The desktop is a large one, where the game's
// window has its own size, unless a test sets a smaller one.
#include "graphics/D3DInterface.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class OwnFolderPerTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        for (char& c : name)
            if (c == '/') c = '_';
        const std::filesystem::path folder = std::filesystem::path(TORVANEL_TEST_TMP) / "tests" / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        std::filesystem::current_path(folder);
        plat::SetStandInWorkArea({0, 0, 1920, 1080});
    }

    // A 3-D scene leaves its view for the mouse mapping of later input; the next test's
    // application has drawn no scene yet, as in a program just started.
    void OnTestEnd(const testing::TestInfo&) override
    {
        Lumo::gViewHeight = kStartViewHeight;
        Lumo::gViewScale = kStartViewScale;
    }

    const float kStartViewHeight = Lumo::gViewHeight;
    const float kStartViewScale = Lumo::gViewScale;
};

const bool gTestEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TORVANEL_TEST", "1", 0);
    testing::UnitTest::GetInstance()->listeners().Append(new OwnFolderPerTest);
    return true;
}();

}  // namespace
