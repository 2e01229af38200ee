// Saturating add for 8-bit channels: entry i = min(i, 255), indexed by the sum of two
// channel values.
#pragma once
#include <array>
#include <cstdint>

namespace Lumo {

inline constexpr std::array<uint8_t, 512> gAddClampTable = [] {
    std::array<uint8_t, 512> table{};
    for (int i = 0; i < 512; ++i) table[i] = uint8_t(i < 255 ? i : 255);
    return table;
}();

}  // namespace Lumo
