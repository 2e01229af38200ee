/*
 * Checks OverShiftSum, the packed over blend, against Reference for every source alpha from 1 to
 * 255 with every destination alpha over six colour pairs, then on random pixels, where
 * OverSumShift is compared on its alpha byte only.
 */
#include <gtest/gtest.h>

#include "graphics/PixelBlend.h"

using namespace Lumo;

namespace {

// The over blend, each product shifted then added, written out with its divisions.
uint32_t Reference(uint32_t d, uint32_t s) {
    const uint32_t sa = s >> 24, da = d >> 24;
    if (sa == 0) return d;
    // The new alpha is at least sa, so w's division never sees zero; sa 128 over da 0 gives 128.
    const uint32_t na = (255 - da) * sa / 255 + da;
    const uint32_t w = sa * 255 / na;
    // Red and blue share one multiply: each lane times at most 256 stays under 65536, and the mask
    // drops the bits carried between lanes.
    const uint32_t rb =
        ((((d & 0x00FF00FF) * (256 - w)) >> 8) + (((s & 0x00FF00FF) * w) >> 8)) & 0x00FF00FF;
    const uint32_t g =
        ((((d & 0x0000FF00) * (256 - w)) >> 8) + (((s & 0x0000FF00) * w) >> 8)) & 0x0000FF00;
    return (na << 24) | rb | g;
}

}  // namespace

TEST(PixelBlendTest, OverBlendMatchesItsFormulaForEveryAlphaPair) {
    const uint32_t colors[][2] = {{0xFFFFFF, 0xFFFFFF}, {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000},
                                  {0x7F80FF, 0x80FF7F}, {0x01FE80, 0xFE0181}, {0x123456, 0xABCDEF}};
    for (const auto& c : colors) {
        for (uint32_t sa = 1; sa < 256; ++sa) {
            for (uint32_t da = 0; da < 256; ++da) {
                const uint32_t d = (da << 24) | c[0], s = (sa << 24) | c[1];
                ASSERT_EQ(OverShiftSum(d, s, sa), Reference(d, s)) << std::hex << d << " " << s;
            }
        }
    }
    // Random pixels: blue's floor-sum can carry into red in the packed form.
    uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525 + 1013904223; };
    for (int n = 0; n < 500000; ++n) {
        // Setting bit 24 makes alpha odd, so it is never 0.
        const uint32_t d = next(), s = next() | 0x01000000;
        ASSERT_EQ(OverShiftSum(d, s, s >> 24), Reference(d, s));
        ASSERT_EQ(OverSumShift(d, s, s >> 24) >> 24, Reference(d, s) >> 24);
    }
}
