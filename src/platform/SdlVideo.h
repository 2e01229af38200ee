// SDL's video subsystem, which the clipboard and message boxes need. It is started on first
// use only, so programs and tests that never show anything run without a display.
#pragma once

namespace plat {

// Starts SDL video unless it runs already; false when it cannot start.
bool StartSdlVideo();

}  // namespace plat
