#include "platform/ScreenSaver.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {
namespace {

ScreenSaverSource gSource;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// A connection of our own to the X server the window is on (SDL keeps its own to itself),
// opened at the first question once the window system is known; null when it is not X11.
Display* XServer()
{
    static bool decided = false;
    static std::unique_ptr<Display, DisplayCloser> display;
    if (!decided) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return nullptr;  // no video yet: decide at a later question
        decided = true;
        if (std::strcmp(driver, "x11") == 0) display.reset(XOpenDisplay(nullptr));
    }
    return display.get();
}

std::optional<uint32_t> TimeoutFromX()
{
    Display* display = XServer();
    if (!display) return std::nullopt;
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    return uint32_t(std::max(timeout, 0));
}

std::optional<DesktopIdle> IdleFromX()
{
    Display* display = XServer();
    int eventBase = 0, errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<DesktopIdle> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) {
        // Kept within half the timer's range, so that now - idle is an earlier time.
        idle = DesktopIdle{uint32_t(std::min<unsigned long>(info->idle, 0x7FFFFFFF)), info->state == ScreenSaverOn};
    }
    XFree(info);
    return idle;
}

}  // namespace

std::optional<uint32_t> ScreenSaverTimeoutSeconds()
{
    return gSource.timeoutSeconds ? gSource.timeoutSeconds() : TimeoutFromX();
}

std::optional<DesktopIdle> QueryDesktopIdle() { return gSource.idle ? gSource.idle() : IdleFromX(); }

void AllowScreenSaver(bool allow)
{
    if (allow) SDL_EnableScreenSaver();
    else SDL_DisableScreenSaver();
}

void SetScreenSaverSource(ScreenSaverSource source) { gSource = std::move(source); }

}  // namespace plat
