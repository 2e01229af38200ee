// The system timer and the precise counter. Everything a game run depends on reads time
// from here, so a virtual clock can stand in for the real one in tests and demo playback.
#pragma once
#include <atomic>
#include <cstdint>

namespace plat {

// Milliseconds since an arbitrary start, unsigned 32-bit, wrapping like the system timer.
uint32_t TickMs();
// Sleeps the calling thread; with a virtual clock installed it advances that clock instead.
void SleepMs(uint32_t ms);

// The high-resolution counter and its frequency in counts per second.
uint64_t PerfCounter();
uint64_t PerfFrequency();
// The processor's cycle counter (time-stamp counter where there is one).
uint64_t CycleCounter();

// A clock that moves only when told. While one is installed, TickMs, SleepMs, PerfCounter
// and PerfFrequency (1000000 counts per second) use it.
class VirtualClock {
public:
    explicit VirtualClock(uint32_t startMs = 0);
    ~VirtualClock();  // uninstalls itself when installed
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    void Install();
    void Uninstall();
    void AdvanceMs(uint32_t ms);
    void AdvanceUs(uint64_t us);
    uint32_t NowMs() const;
    uint64_t NowUs() const;

private:
    std::atomic<uint64_t> mMicros;
    bool mInstalled = false;
};

}  // namespace plat
