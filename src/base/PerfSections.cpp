/*
 * Profiles named sections in processor cycles. RecordSample only queues stamps while the profiler
 * runs, and Stop folds the queue into per-name stats, converting cycles to milliseconds with the
 * calibrated CPU speed. Start clears every stat first. The time spent folding samples is counted
 * as overhead and taken off the total, so a run must end with Stop before TotalTime, Sections or
 * GetReport show it.
 */
#include "base/PerfSections.h"

#include "base/CommonUtils.h"

#include "platform/Clock.h"

#include <vector>

namespace Lumo {
namespace {

struct Sample {
    const char* name;
    uint64_t stamp;
    bool start;
};

std::vector<Sample> gSamples;
std::map<std::string, PerfSectionStats> gSections;
uint64_t gStartStamp = 0;
uint64_t gOverhead = 0;
bool gRunning = false;
double gTotalTime = 0;
int64_t gCpuSpeed = 0;

// A counter that never moves (a virtual clock is installed) would spin forever; after this
// many identical reads in a row the counter counts as absent.
constexpr int kStalledReads = 1000000;

// Counts cycles across 10 ms of the precise counter and scales by 100. With a 10,000,000 Hz
// counter, the wait is 100,000 ticks, and 30,000,000 cycles give 3,000,000,000 per second. Returns
// 0 when there is no counter or the counter stalls.
int64_t CalibrateCpuSpeed()
{
    // The thread's priority is not raised here: there is no portable way to do it.
    const uint64_t frequency = plat::PerfFrequency();
    if (frequency == 0)
        return 0;
    uint64_t counter = plat::PerfCounter();
    const uint64_t target = counter + frequency / 100;
    const uint64_t cyclesBefore = plat::CycleCounter();
    int unchanged = 0;
    while (counter < target) {
        const uint64_t now = plat::PerfCounter();
        unchanged = now == counter ? unchanged + 1 : 0;
        if (unchanged >= kStalledReads)
            return 0;
        counter = now;
    }
    const uint64_t cyclesAfter = plat::CycleCounter();
    return static_cast<int64_t>(cyclesAfter - cyclesBefore) * 100;
}

double CyclesToMs(uint64_t cycles)
{
    // Multiplying before dividing keeps whole milliseconds from being rounded away; at 3e9 cycles
    // per second, 3e6 cycles give 1 ms.
    return static_cast<double>(cycles * 1000) / static_cast<double>(PerfSections::CpuSpeed());
}

// Nested starts of one name add calls but only the outermost start and end are timed. For example,
// starts at 100 and 150 and ends at 200 and 300 give 2 calls and 200 cycles.
void ProcessSamples()
{
    const uint64_t before = plat::CycleCounter();
    for (const Sample& sample : gSamples) {
        if (sample.start) {
            PerfSectionStats& stats = gSections[sample.name];
            ++stats.calls;
            if (++stats.depth == 1)
                stats.outerStart = sample.stamp;
            continue;
        }
        const auto found = gSections.find(sample.name);
        // An end without a matching start would leave the depth below 0 for good.
        if (found == gSections.end() || found->second.depth <= 0)
            continue;
        PerfSectionStats& stats = found->second;
        if (--stats.depth == 0) {
            const uint64_t interval = sample.stamp - stats.outerStart;
            stats.totalCycles += interval;
            if (static_cast<double>(interval) > stats.longest)
                stats.longest = static_cast<double>(interval);
        }
    }
    gSamples.clear();
    // Recorded so that Stop can leave this bookkeeping out of the total time.
    gOverhead += plat::CycleCounter() - before;
}

}  // namespace

int64_t PerfSections::CpuSpeed()
{
    if (gCpuSpeed <= 0) {
        gCpuSpeed = CalibrateCpuSpeed();
        // A failed calibration becomes 1 rather than 0, so CyclesToMs never divides by zero and no
        // further calibration is attempted.
        if (gCpuSpeed <= 0)
            gCpuSpeed = 1;
    }
    return gCpuSpeed;
}

void PerfSections::Start(bool paused)
{
    gSections.clear();
    gSamples.clear();
    gOverhead = 0;
    gTotalTime = 0;
    if (!paused)
        gRunning = true;
    // Taken last, so the clearing above is not part of the measured run.
    gStartStamp = plat::CycleCounter();
}

void PerfSections::Stop()
{
    // Samples must be folded before the stop stamp, so that the folding's cost falls inside the
    // elapsed time that gOverhead is taken from.
    ProcessSamples();
    gRunning = false;
    const uint64_t stopStamp = plat::CycleCounter();
    const uint64_t elapsed = stopStamp - gStartStamp;
    gTotalTime = CyclesToMs(elapsed > gOverhead ? elapsed - gOverhead : 0);
    for (auto& [name, stats] : gSections) {
        stats.totalTime = CyclesToMs(stats.totalCycles);
        stats.longest = CyclesToMs(static_cast<uint64_t>(stats.longest));
    }
}

bool PerfSections::IsRunning() { return gRunning; }

void PerfSections::RecordSample(const char* name, bool start, uint64_t stamp)
{
    if (gRunning)
        gSamples.push_back({name, stamp, start});
}

void PerfSections::RecordSample(const char* name, bool start) { RecordSample(name, start, plat::CycleCounter()); }

double PerfSections::TotalTime() { return gTotalTime; }

const std::map<std::string, PerfSectionStats>& PerfSections::Sections() { return gSections; }

std::string PerfSections::GetReport()
{
    std::string report = FormatString("Total Time: %.2f\n", gTotalTime);
    for (const auto& [name, stats] : gSections)
        report += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(), stats.calls,
                               stats.totalTime / gTotalTime * 100, stats.totalTime, stats.totalTime / stats.calls,
                               stats.longest);
    return report;
}

}  // namespace Lumo
