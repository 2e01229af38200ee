// Linked into every test program: headless SDL drivers and the test switch, whether the
// tests run under ctest or by hand. Values already in the environment win.
#include <cstdlib>

namespace {

const bool gTestEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TORVANEL_TEST", "1", 0);
    return true;
}();

}  // namespace
