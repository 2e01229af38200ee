/*
 * Maps each SystemCursor to an SDL cursor, made the first time it is shown and cached in gCursors
 * by enum value. Most come from SDL's system cursors, and two are built from text pictures.
 * SetSystemCursor records the choice even before SDL video is started but touches SDL only
 * afterwards, and for Hidden it only hides the pointer.
 */
#include "platform/Cursor.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace plat {

namespace {

SystemCursor gCurrent = SystemCursor::Arrow;
// One slot per SystemCursor value, indexed by that value; the 12 matches the enum's member count.
std::array<SDL_Cursor*, 12> gCursors{};

// 32 by 32 cursors drawn from rows of text: '#' black, '.' white, anything else clear.
SDL_Cursor* MakeCursor(const std::string_view (&rows)[32], int hotX, int hotY)
{
    // SDL takes one bit per pixel, leftmost pixel in the top bit, and 4 bytes per 32-pixel row.
    // For example, x = 10 on row 2 lands in byte 2*4 + 1 = 9, at bit 0x80 >> 2 = 0x20.
    uint8_t data[128] = {};
    uint8_t mask[128] = {};
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32 && x < int(rows[y].size()); ++x) {
            const char c = rows[y][size_t(x)];
            const int byte = y * 4 + x / 8;
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            // A pixel in the mask is white with its data bit clear and black with it set, and a
            // pixel outside the mask is clear. Rows shorter than 32 leave their remaining pixels
            // clear.
            if (c == '#' || c == '.') mask[byte] |= bit;
            if (c == '#') data[byte] |= bit;
        }
    }
    return SDL_CreateCursor(data, mask, 32, 32, hotX, hotY);
}

constexpr std::string_view kHand[32] = {
    "", "", "",
    "          ##",
    "         #..#",
    "         #..#",
    "         #..#",
    "         #..#",
    "         #..###",
    "         #..#..###",
    "      ## #..#..#..##",
    "     #..##..#..#..#.#",
    "     #...#........#.#",
    "      #..#..........#",
    "       #............#",
    "       #............#",
    "        #...........#",
    "        #..........#",
    "         #.........#",
    "         #........#",
    "          #.......#",
    "          #########",
    "", "", "", "", "", "", "", "", "", "",
};

constexpr std::string_view kDrag[32] = {
    "", "", "",
    "               #",
    "              #.#",
    "             #...#",
    "            #.....#",
    "              #.#",
    "         #    #.#    #",
    "        ##    #.#    ##",
    "       #.######.######.#",
    "      #.................#",
    "       #.######.######.#",
    "        ##    #.#    ##",
    "         #    #.#    #",
    "              #.#",
    "            #.....#",
    "             #...#",
    "              #.#",
    "               #",
    "", "", "", "", "", "", "", "", "", "", "", "",
};

SDL_Cursor* Cursor(SystemCursor cursor)
{
    SDL_Cursor*& slot = gCursors[size_t(cursor)];
    // A slot stays null when creation fails, and also for Hidden, so creation is tried again on
    // the next call.
    if (slot) return slot;
    switch (cursor) {
    case SystemCursor::Arrow: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW); break;
    case SystemCursor::IBeam: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_IBEAM); break;
    case SystemCursor::Wait: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT); break;
    case SystemCursor::Hand: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND); break;
    case SystemCursor::SizeAll: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEALL); break;
    case SystemCursor::SizeNESW: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENESW); break;
    case SystemCursor::SizeNS: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENS); break;
    case SystemCursor::SizeNWSE: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZENWSE); break;
    case SystemCursor::SizeWE: slot = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_SIZEWE); break;
    case SystemCursor::PointingHand: slot = MakeCursor(kHand, 11, 4); break;
    case SystemCursor::Drag: slot = MakeCursor(kDrag, 15, 10); break;
    case SystemCursor::Hidden: break;
    }
    return slot;
}

}  // namespace

void SetSystemCursor(SystemCursor cursor)
{
    gCurrent = cursor;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (cursor == SystemCursor::Hidden) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    // When no cursor could be made, the previous one stays in place but is still shown.
    if (SDL_Cursor* c = Cursor(cursor)) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
}

SystemCursor CurrentSystemCursor() { return gCurrent; }

}  // namespace plat
