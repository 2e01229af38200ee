// Sums that only pile up, such as scores and play time, are held at the 32-bit limits
// instead of wrapping round to the other end.
#pragma once
#include <cstdint>

namespace Lumo {

// a + b, or the limit it would pass.
inline int32_t SaturatingAdd(int32_t a, int32_t b)
{
    int32_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? INT32_MAX : INT32_MIN;
}

}  // namespace Lumo
