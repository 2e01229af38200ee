// Straight-alpha pixel arithmetic shared by the software kernels. Red and blue are blended
// together under 0x00FF00FF, green under 0x0000FF00; all products are 32-bit unsigned.
#pragma once
#include <array>
#include <cstdint>

namespace Lumo {

// Putting a source of alpha sa over a destination of alpha da gives alpha
// na = (255 - da) * sa / 255 + da and colour weight w = sa * 255 / na.
struct OverWeights {
    uint8_t na;
    uint8_t w;
};
// Indexed by sa << 8 | da; the entries for sa = 0 are unused.
extern const std::array<OverWeights, 65536> gOverWeights;

// Sum then shift.
inline uint32_t MixSumShift(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t rb = (((d & 0x00FF00FF) * (256 - w) + (s & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
    const uint32_t g = (((d & 0x0000FF00) * (256 - w) + (s & 0x0000FF00) * w) >> 8) & 0x0000FF00;
    return rb | g;
}

// Each product shifted, then added.
inline uint32_t MixShiftSum(uint32_t d, uint32_t s, uint32_t w) {
    const uint32_t rb =
        ((((d & 0x00FF00FF) * (256 - w)) >> 8) + (((s & 0x00FF00FF) * w) >> 8)) & 0x00FF00FF;
    const uint32_t g =
        ((((d & 0x0000FF00) * (256 - w)) >> 8) + (((s & 0x0000FF00) * w) >> 8)) & 0x0000FF00;
    return rb | g;
}

// The over blend with source alpha sa (1..255), rounding by sum then shift.
inline uint32_t OverSumShift(uint32_t d, uint32_t s, uint32_t sa) {
    const OverWeights o = gOverWeights[(sa << 8) | (d >> 24)];
    return (uint32_t(o.na) << 24) | MixSumShift(d, s, o.w);
}

// The over blend with source alpha sa (1..255), rounding each product.
inline uint32_t OverShiftSum(uint32_t d, uint32_t s, uint32_t sa) {
    const OverWeights o = gOverWeights[(sa << 8) | (d >> 24)];
    return (uint32_t(o.na) << 24) | MixShiftSum(d, s, o.w);
}

}  // namespace Lumo
