/*
 * Defines shared opaque white and black, and builds a Color from a packed 0xAARRGGBB word or an
 * RGB array.
 */
#include "graphics/Color.h"

namespace Lumo {

const Color gColorWhite(255, 255, 255, 255);
const Color gColorBlack(0, 0, 0, 255);

Color ColorFromInt(uint32_t packed) {
    int alpha = int(packed >> 24);
    return Color(int((packed >> 16) & 0xFF), int((packed >> 8) & 0xFF), int(packed & 0xFF),
                 alpha == 0 ? 255 : alpha);
}

Color ColorFromArray(const int rgb[3]) { return Color(rgb[0], rgb[1], rgb[2]); }

}  // namespace Lumo
