#include "platform/SdlVideo.h"

#include <SDL.h>

namespace plat {

bool StartSdlVideo()
{
    // Asked each time rather than remembered, so that it stays right whoever starts or
    // stops SDL video; SDL counts subsystem starts, hence no second start.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace plat
