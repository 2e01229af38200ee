// Scripted input in window pixels, as a player's mouse gives it, for points on the logical
// screen: the window may be smaller than the logical screen (fitted to a small desktop).
#pragma once
#include "shell/LumoAppBase.h"
#include "widgets/WidgetManager.h"

#include <SDL.h>

namespace support {

// The first window pixel that the game maps onto the logical point or past it, per axis.
inline SDL_Point LogicalToWindow(Lumo::LumoAppBase& app, int x, int y)
{
    const auto mapped = [&](int wx, int wy) {
        app.MapWindowToLogical(wx, wy);
        app.GetWidgetManager()->MapMousePosition(wx, wy);
        return SDL_Point{wx, wy};
    };
    const auto first = [&](int target, bool horizontal) {
        int lo = -4096, hi = 16384;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const SDL_Point p = horizontal ? mapped(mid, 0) : mapped(0, mid);
            if ((horizontal ? p.x : p.y) >= target) hi = mid;
            else lo = mid + 1;
        }
        return lo;
    };
    // A window smaller than the logical screen reaches only some logical points; the next
    // one reached is where a player's mouse would land.
    return SDL_Point{first(x, true), first(y, false)};
}

}  // namespace support
