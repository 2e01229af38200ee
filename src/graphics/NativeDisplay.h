// The display's pixel format, with which images pack their pixels for the screen.
#pragma once
#include <cstdint>

namespace Lumo {

struct NativeDisplay {
    uint32_t mBitsPerPixel = 0;  // 16 or 32 once the display is set up
    uint32_t mRedMask = 0, mGreenMask = 0, mBlueMask = 0;
    // Bit positions from each mask's lowest set bit to its highest.
    uint32_t mRedBits = 0, mGreenBits = 0, mBlueBits = 0;
    // Index of each mask's lowest set bit.
    uint32_t mRedShift = 0, mGreenShift = 0, mBlueShift = 0;

    virtual ~NativeDisplay() = default;
};

}  // namespace Lumo
