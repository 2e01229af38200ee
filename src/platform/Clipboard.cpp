/*
 * Converts between the game's Windows-1251 text and the UTF-8 text that SDL's clipboard calls
 * take. Both calls give up when StartSdlVideo fails.
 */
#include "platform/Clipboard.h"

#include "platform/Cp1251.h"
#include "platform/SdlVideo.h"

#include <SDL.h>

namespace plat {

bool PutClipboardText(std::string_view text)
{
    if (!StartSdlVideo())
        return false;
    const std::string utf8 = Cp1251ToUtf8(text.substr(0, text.find('\0')));
    return SDL_SetClipboardText(utf8.c_str()) == 0;
}

std::string ClipboardText()
{
    if (!StartSdlVideo() || !SDL_HasClipboardText())
        return {};
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return {};
    std::string text = Utf8ToCp1251(utf8);
    // SDL allocates the returned text, so it is freed with SDL_free once it has been converted.
    SDL_free(utf8);
    return text;
}

}  // namespace plat
