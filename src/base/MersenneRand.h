// The framework's random numbers: one global Mersenne Twister that the application seeds
// at start-up (and from a demo file before playback), so recorded games replay exactly.
#pragma once
#include <array>
#include <cstdint>

namespace Lumo {

class MersenneRand {
public:
    MersenneRand();

    // A seed of 0 is taken as 4357.
    void Seed(uint32_t seed);
    // 0 to 2147483647: the MT19937 output with its top bit cleared.
    uint32_t Next();

private:
    void Regenerate();

    std::array<uint32_t, 624> mState;
    int mIndex;
};

extern MersenneRand gRandom;

void RandomSeed(uint32_t seed);
uint32_t RandomNext();

// Marks stretches (drawing, deferred deletion) in which no random number may be drawn:
// false counts one level up, true one level down but never below 0. RandomNext does not
// consult the count.
void AllowRandom(bool allow);
extern int gRandomDisallowCount;

// Ends a disallowed stretch when the scope closes: the caller has called
// AllowRandom(false) before constructing it.
class RandomGuard {
public:
    RandomGuard() = default;
    ~RandomGuard() { AllowRandom(true); }
    RandomGuard(const RandomGuard&) = delete;
    RandomGuard& operator=(const RandomGuard&) = delete;
};

}  // namespace Lumo
