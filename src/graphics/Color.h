// The drawing colour: four channels 0..255, packed as 0xAARRGGBB.
#pragma once
#include <cstdint>

namespace Lumo {

struct Color {
    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;

    Color() = default;  // opaque black
    Color(int red, int green, int blue, int alpha = 255)
        : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    // The channels are shifted into place as they are, unmasked.
    uint32_t ToInt() const {
        return (uint32_t(mAlpha) << 24) | (uint32_t(mRed) << 16) | (uint32_t(mGreen) << 8) |
               uint32_t(mBlue);
    }

    bool operator==(const Color&) const = default;
};

// An alpha byte of 0 reads as opaque, so 0x00RRGGBB is an opaque colour.
Color ColorFromInt(uint32_t packed);
Color ColorFromArray(const int rgb[3]);

// Opaque white leaves an image unchanged when it is drawn.
extern const Color gColorWhite;
extern const Color gColorBlack;

}  // namespace Lumo
