// SDL's video subsystem, which the clipboard and message boxes need. It is started on first
// use only, so programs and tests that never show anything run without a display.
#pragma once

namespace plat {

// Starts SDL video unless it runs already; false when it cannot start.
bool StartSdlVideo();

// True when the running SDL video driver shows nothing (offscreen, dummy) or none runs.
bool SdlVideoIsHeadless();

// True when windows can be shown: SDL starts a video driver that shows them, or the one
// named in SDL_VIDEODRIVER (headless runs ask for theirs there). SDL's own fallback to a
// headless driver means there is no display. When found, video stays started until the
// program ends.
bool DisplayFound();

}  // namespace plat
