/*
 * Tests the tick, sleep and performance-frequency calls, first with a virtual clock installed and
 * then with the real one. Install must come before the calls it should drive, and Uninstall brings
 * back the real sources.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(VirtualClock, DrivesTicksAndSleepsAndWraps)
{
    plat::VirtualClock clock(0xFFFFFFF0u);
    clock.Install();
    EXPECT_EQ(plat::TickMs(), 0xFFFFFFF0u);
    plat::SleepMs(0x20);  // advances the virtual clock instead of sleeping
    // 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10, and unsigned subtraction still yields 0x20.
    EXPECT_EQ(plat::TickMs(), 0x10u);
    EXPECT_EQ(uint32_t(plat::TickMs() - 0xFFFFFFF0u), 0x20u);
    EXPECT_EQ(plat::PerfFrequency(), 1000000u);
    clock.Uninstall();
    EXPECT_EQ(plat::PerfFrequency(), 1000000000u);
}

TEST(RealClock, MovesForward)
{
    const uint32_t start = plat::TickMs();
    plat::SleepMs(15);
    // The bound is one millisecond below the 15 requested.
    EXPECT_GE(uint32_t(plat::TickMs() - start), 14u);
}
