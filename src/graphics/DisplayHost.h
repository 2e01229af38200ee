// What the display interface reads and writes of the application object: the logical
// screen size, colour depth, cursor and popup state, the presentation rectangle and the
// vertical-sync note. The application object derives from it (and so also serves as the
// host of the images the display makes).
#pragma once
#include <cstdint>
#include <string>

#include "graphics/MemoryImageHost.h"
#include "graphics/Ratio.h"
#include "graphics/Rect.h"

namespace Lumo {

class DisplayHost : public MemoryImageHost {
public:
    int32_t mWidth = 1280;  // logical size, the draw buffer's in both screen modes
    int32_t mHeight = 720;
    // The logical screen the game draws: what a window shows, and what the 3-D route scales
    // onto whatever draw surface full screen has.
    int mLogicalWidth = 1280;
    int mLogicalHeight = 720;
    int32_t mColorDepth = 32;
    bool mCustomCursors = false;   // the software cursor is in use
    bool mInPopup = false;         // a system popup is up over a full-screen display
    bool mVsyncUnreliable = false;  // the refresh rate could not be trusted
    Rect mPresentationRect;
    Ratio mAspectRatio;
    std::string mRegistryKey;  // the product's settings key below "SOFTWARE\"
    // The 3-D capability test: whether it is wanted, whether a clean result switches 3-D
    // on by itself, and the video memory (MB) needed and recommended.
    bool mWant3DTest = false;
    bool mAutoEnable3D = false;
    uint32_t mMinVidMemory = 0;
    uint32_t mRecVidMemory = 0;
    bool mDemoPlayback = false;  // a recorded demo is being played back

    // Demo stream: recording keeps the value, playback replaces it by the recorded one.
    virtual void ReplaySyncString(std::string&) {}
    virtual void ReplaySyncBool(bool&) {}
    // A string value under the product's settings key; a name with '\' names a subkey.
    virtual bool WriteRegString(const std::string&, const std::string&) { return false; }
};

}  // namespace Lumo
