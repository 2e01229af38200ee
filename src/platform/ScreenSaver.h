// The desktop's screen saver as a windowed program sees it: after how long without input it
// starts, and how long the user has been away. On X11 both come from the X server (its
// screen-saver timeout and the screen-saver extension's idle time). Elsewhere (Wayland, the
// headless drivers of the tests) the desktop tells nothing, and a program asking never rests
// for its screen saver.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace plat {

// Seconds without input before the screen saver starts; 0 when it never starts. Nothing when
// the desktop does not say.
std::optional<uint32_t> ScreenSaverTimeoutSeconds();

struct DesktopIdle {
    uint32_t idleMs = 0;        // since the user's last input anywhere on the desktop
    bool saverRunning = false;  // the screen saver shows now
};
// Nothing when the desktop does not say.
std::optional<DesktopIdle> QueryDesktopIdle();

// Lets the desktop's screen saver start, or keeps it off (as SDL does unless told).
void AllowScreenSaver(bool allow);

// Answers in the desktop's place (tests); a source with empty functions gives the desktop back.
struct ScreenSaverSource {
    std::function<std::optional<uint32_t>()> timeoutSeconds;
    std::function<std::optional<DesktopIdle>()> idle;
};
void SetScreenSaverSource(ScreenSaverSource source);

}  // namespace plat
