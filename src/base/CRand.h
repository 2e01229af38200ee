// The C runtime's small generator (RAND_MAX 32767), reproduced exactly so that game code
// drawing from it replays the same on every system; glibc's rand is never used.
#pragma once
#include <cstdint>

namespace Lumo {

class CRand {
public:
    static constexpr int kMax = 32767;

    // The runtime starts as if seeded with 1.
    explicit CRand(uint32_t seed = 1) : mSeed(seed) {}

    void Seed(uint32_t seed) { mSeed = seed; }
    // 0 to 32767.
    int Next()
    {
        mSeed = mSeed * 214013u + 2531011u;
        return static_cast<int>((mSeed >> 16) & 0x7FFF);
    }

private:
    uint32_t mSeed;
};

// The one instance that stands where the game calls srand and rand.
extern CRand gCRand;

}  // namespace Lumo
