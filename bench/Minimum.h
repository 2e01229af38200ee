// The minimum over repetitions (--benchmark_repetitions): on a shared machine the least
// disturbed run is the one that tells the cost.
#pragma once
#include <algorithm>
#include <vector>

inline double Minimum(const std::vector<double>& values)
{
    return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}
