/*
 * Pins the random generators to known sequences. MersenneRand must equal std::mt19937 with the top
 * bit cleared, and seed 0 and default construction both act as seed 4357. RandomSeed restarts the
 * global sequence, and AllowRandom keeps a count of disallowing calls that never drops below zero.
 * CRand reproduces the runtime's linear congruential sequence, with values in 0..kMax.
 */
#include "base/CRand.h"
#include "base/MersenneRand.h"

#include <gtest/gtest.h>

#include <random>

using namespace Lumo;

TEST(MersenneRand, MatchesMt19937WithTheTopBitCleared)
{
    // The seeds include the largest 32-bit value and the seed the generator uses itself, 4357.
    for (uint32_t seed : {4357u, 1u, 12345u, 0xFFFFFFFFu}) {
        MersenneRand rand;
        rand.Seed(seed);
        std::mt19937 oracle(seed);
        // Past the first regeneration of the 624 words, twice over.
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ(rand.Next(), oracle() & 0x7FFFFFFFu) << "seed " << seed << " draw " << i;
    }
}

TEST(MersenneRand, ZeroSeedAndDefaultAreSeed4357)
{
    MersenneRand fresh;
    MersenneRand zero;
    zero.Seed(0);
    std::mt19937 oracle(4357);
    for (int i = 0; i < 700; ++i) {
        const uint32_t expected = oracle() & 0x7FFFFFFFu;
        EXPECT_EQ(fresh.Next(), expected);
        EXPECT_EQ(zero.Next(), expected);
    }
}

TEST(MersenneRand, GlobalGeneratorReseeds)
{
    RandomSeed(777);
    const uint32_t first = RandomNext();
    const uint32_t second = RandomNext();
    RandomSeed(777);
    EXPECT_EQ(RandomNext(), first);
    EXPECT_EQ(RandomNext(), second);
}

TEST(AllowRandom, CountsDisallowedStretchesNeverBelowZero)
{
    // The count is process-wide, so this test relies on nothing before it leaving random draws
    // disallowed.
    ASSERT_EQ(gRandomDisallowCount, 0);
    AllowRandom(true);
    // Allowing when nothing is disallowed keeps the count at zero.
    EXPECT_EQ(gRandomDisallowCount, 0);
    AllowRandom(false);
    AllowRandom(false);
    EXPECT_EQ(gRandomDisallowCount, 2);
    {
        // The guard's lifetime leaves the count one lower, from 2 to 1.
        RandomGuard guard;
    }
    EXPECT_EQ(gRandomDisallowCount, 1);
    AllowRandom(true);
    // The extra allow at zero does not push the count negative.
    AllowRandom(true);
    EXPECT_EQ(gRandomDisallowCount, 0);
}

TEST(CRand, RuntimeSequenceFromSeedOneAndReseeding)
{
    // The runtime's well-known first values for the default seed 1.
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    CRand rand;
    for (int value : expected)
        EXPECT_EQ(rand.Next(), value);

    // seed 0: 0*214013+2531011 = 2531011, >> 16 = 38; then 2531011*214013+2531011 mod 2^32
    // = 505908858, >> 16 = 7719.
    rand.Seed(0);
    EXPECT_EQ(rand.Next(), 38);
    EXPECT_EQ(rand.Next(), 7719);

    CRand a(0xDEADBEEF);
    // Over 100000 draws from an arbitrary seed, every value stays within 0..kMax.
    for (int i = 0; i < 100000; ++i) {
        const int v = a.Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRand::kMax);
    }
}
