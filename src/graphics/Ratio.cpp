#include "graphics/Ratio.h"

namespace Lumo {

void Ratio::Set(int numerator, int denominator) {
    int a = numerator, b = denominator;
    while (b != 0) {
        int r = a % b;
        a = b;
        b = r;
    }
    if (a == 0) {  // 0/0 has no divisor: keep the values rather than divide by zero
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = numerator / a;
    mDenominator = denominator / a;
}

}  // namespace Lumo
