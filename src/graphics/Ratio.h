// A reduced integer ratio (aspect ratios of screens and displays).
#pragma once

namespace Lumo {

struct Ratio {
    int mNumerator = 1;
    int mDenominator = 1;

    Ratio() = default;
    void Set(int numerator, int denominator);
};

}  // namespace Lumo
