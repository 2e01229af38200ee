/*
 * Every time query first loads the installed VirtualClock pointer and, when one is set, answers
 * from its microsecond count. Otherwise TickMs reads a steady clock measured from its first use,
 * and PerfCounter reads steady-clock nanoseconds. That is why PerfFrequency reports 1000000 or
 * 1000000000 to match.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace plat {
namespace {

std::atomic<VirtualClock*> gVirtualClock{nullptr};

uint64_t SteadyMicros()
{
    using namespace std::chrono;
    // The start is taken on the first call, so real ticks begin at 0x10000 from then on.
    static const auto start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

}  // namespace

uint32_t TickMs()
{
    if (VirtualClock* clock = gVirtualClock.load())
        return clock->NowMs();
    // Start well into the 32-bit range, so that a long session wraps like the system timer.
    return static_cast<uint32_t>(SteadyMicros() / 1000) + 0x10000u;
}

void SleepMs(uint32_t ms)
{
    if (VirtualClock* clock = gVirtualClock.load()) {
        clock->AdvanceMs(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint64_t PerfCounter()
{
    if (VirtualClock* clock = gVirtualClock.load())
        return clock->NowUs();
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t PerfFrequency()
{
    return gVirtualClock.load() ? 1000000u : 1000000000u;
}

uint64_t CycleCounter()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    // Without a time-stamp counter this falls back to PerfCounter, so here it runs at
    // PerfFrequency.
    return PerfCounter();
#endif
}

VirtualClock::VirtualClock(uint32_t startMs) : mMicros(uint64_t{startMs} * 1000) {}

VirtualClock::~VirtualClock() { Uninstall(); }

void VirtualClock::Install()
{
    gVirtualClock.store(this);
    mInstalled = true;
}

void VirtualClock::Uninstall()
{
    if (!mInstalled)
        return;
    VirtualClock* self = this;
    // Clears the global only while it still points here, so uninstalling a clock that another
    // clock has since replaced leaves the newer one installed.
    gVirtualClock.compare_exchange_strong(self, nullptr);
    mInstalled = false;
}

void VirtualClock::AdvanceMs(uint32_t ms) { mMicros += uint64_t{ms} * 1000; }
void VirtualClock::AdvanceUs(uint64_t us) { mMicros += us; }
uint32_t VirtualClock::NowMs() const { return static_cast<uint32_t>(mMicros / 1000); }
uint64_t VirtualClock::NowUs() const { return mMicros; }

}  // namespace plat
