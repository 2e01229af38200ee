/*
 * Implements the 624-word twisting generator behind the global gRandom, plus free functions that
 * seed it and draw from it, and a counter that AllowRandom raises and lowers.
 */
#include "base/MersenneRand.h"

namespace Lumo {
namespace {

constexpr int kWords = 624;
constexpr int kMiddle = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kDefaultSeed = 4357;

}  // namespace

MersenneRand gRandom;
int gRandomDisallowCount = 0;

MersenneRand::MersenneRand() { Seed(kDefaultSeed); }

void MersenneRand::Seed(uint32_t seed)
{
    // A zero seed is replaced by the default one, so Seed(0) and Seed(4357) give the same
    // sequence.
    if (seed == 0)
        seed = kDefaultSeed;
    mState[0] = seed;
    for (int i = 1; i < kWords; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
    // An index at the end forces a full regeneration before the first number is drawn.
    mIndex = kWords;
}

void MersenneRand::Regenerate()
{
    for (int i = 0; i < kWords; ++i) {
        const uint32_t y = (mState[i] & kUpperMask) | (mState[(i + 1) % kWords] & kLowerMask);
        mState[i] = mState[(i + kMiddle) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
    }
    mIndex = 0;
}

uint32_t MersenneRand::Next()
{
    if (mIndex >= kWords)
        Regenerate();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    // The top bit is cleared, so results lie in 0..0x7FFFFFFF.
    return y & 0x7FFFFFFFu;
}

void RandomSeed(uint32_t seed) { gRandom.Seed(seed); }

uint32_t RandomNext() { return gRandom.Next(); }

void AllowRandom(bool allow)
{
    // Disallow calls nest, and each allow undoes one; extra allows stop at zero.
    if (!allow)
        ++gRandomDisallowCount;
    else if (gRandomDisallowCount > 0)
        --gRandomDisallowCount;
}

}  // namespace Lumo
