#include "platform/SdlVideo.h"

#include <SDL.h>

#include <cstring>

namespace plat {

bool StartSdlVideo()
{
    // Asked each time rather than remembered, so that it stays right whoever starts or
    // stops SDL video; SDL counts subsystem starts, hence no second start.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool SdlVideoIsHeadless()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool DisplayFound()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool found = (asked && *asked) || !SdlVideoIsHeadless();
    // Found, video stays started for the rest of the program: every later start and stop
    // (desktop queries, windows) only counts, and the driver found is the one the windows
    // get. Stopped in between, a start that the display refused for a moment fell back to
    // the offscreen driver, and the game ran unseen.
    if (!found) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return found;
}

}  // namespace plat
