/*
 * Measures milliseconds between Start and Stop on the high-resolution counter, refreshing the
 * stored duration while the timer runs.
 */
#include "base/PrecisionTimer.h"

#include "platform/Clock.h"

namespace Lumo {

void PrecisionTimer::Start()
{
    mRunning = true;
    mStartCount = plat::PerfCounter();
}

void PrecisionTimer::Stop()
{
    if (!mRunning)
        return;
    UpdateDuration();
    mRunning = false;
}

double PrecisionTimer::GetDuration()
{
    if (mRunning)
        UpdateDuration();
    return mDuration;
}

void PrecisionTimer::UpdateDuration()
{
    // Multiplied by 1000 before the division, so the result is in milliseconds.
    const uint64_t elapsed = (plat::PerfCounter() - mStartCount) * 1000;
    mDuration = static_cast<double>(elapsed) / static_cast<double>(plat::PerfFrequency());
}

}  // namespace Lumo
