/*
 * Fills the over-blend table once at static initialisation; since sa is at least 1, na is never
 * zero.
 */
#include "graphics/PixelBlend.h"

namespace Lumo {

const std::array<OverWeights, 65536> gOverWeights = [] {
    std::array<OverWeights, 65536> table{};
    for (uint32_t sa = 1; sa < 256; ++sa) {
        for (uint32_t da = 0; da < 256; ++da) {
            const uint32_t na = (255 - da) * sa / 255 + da;
            table[(sa << 8) | da] = {uint8_t(na), uint8_t(sa * 255 / na)};
        }
    }
    return table;
}();

}  // namespace Lumo
