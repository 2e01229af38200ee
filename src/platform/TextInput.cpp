/*
 * Passes the typed-text rectangle on to SDL.
 */
#include "platform/TextInput.h"

#include <SDL.h>

namespace plat {

void SetTextInputRect(int x, int y, int width, int height)
{
    SDL_Rect rect{x, y, width, height};
    SDL_SetTextInputRect(&rect);
}

}  // namespace plat
