// A profiler of named code sections measured in processor cycles, for the main thread only.
// Samples are collected while running and evaluated when the profiler stops.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace Lumo {

struct PerfSectionStats {
    int depth = 0;
    int calls = 0;
    uint64_t outerStart = 0;  // stamp of the outermost start
    uint64_t totalCycles = 0;
    double totalTime = 0;  // milliseconds once stopped
    double longest = 0;    // cycles, milliseconds once stopped
};

class PerfSections {
public:
    // Processor cycles per second, measured once over 10 ms of the precise counter.
    static int64_t CpuSpeed();

    // Clears every section; a paused profiler collects nothing until started unpaused.
    static void Start(bool paused);
    static void Stop();
    static bool IsRunning();
    // A section's start or end; nested starts of one section count as calls, and only the
    // outermost interval is timed. Ignored while not running.
    static void RecordSample(const char* name, bool start, uint64_t stamp);
    static void RecordSample(const char* name, bool start);

    // Total and per-section times of the last run, in milliseconds.
    static double TotalTime();
    static const std::map<std::string, PerfSectionStats>& Sections();
    static std::string GetReport();
};

}  // namespace Lumo
