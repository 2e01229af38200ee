// An interval timer on the high-resolution counter; the debug overlays time frames with it.
#pragma once
#include <cstdint>

namespace Lumo {

class PrecisionTimer {
public:
    void Start();
    void Stop();
    // Milliseconds from Start to Stop, or to now while running.
    double GetDuration();

private:
    void UpdateDuration();

    uint64_t mStartCount = 0;
    double mDuration = 0;
    bool mRunning = false;
};

}  // namespace Lumo
