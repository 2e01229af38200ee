// CPU used by the real program under SDL's offscreen driver: left idle for two seconds once
// it has loaded (an idle loop that spun would use them all), and its whole run, start-up and
// the end of the session included.
#include "../tests/support/ProgramProcess.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

// The CPU seconds the process has used so far, from its statistics in /proc.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the name (which may hold blanks) start with the state; user and
    // system time are the 12th and 13th of them.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) fields >> skip;
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / double(sysconf(_SC_CLK_TCK));
}

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

}  // namespace

static void BM_ProgramIdleTwoSeconds(benchmark::State& state)
{
    const std::string folder = std::filesystem::temp_directory_path() / "bench_program_idle";
    double idle = 0, total = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const programs::Launch launch{.program = TORVANEL_PROGRAM, .folder = folder, .log = "idle.log"};
        const pid_t pid = programs::Start(launch);
        if (pid <= 0 || !programs::WaitUntilUp(launch, pid, 60000) ||
            !programs::WaitForText(folder + "/idle.log", "Resource Loading Time", 60000)) {
            state.SkipWithError("the program did not start");
            break;
        }
        const double started = CpuSeconds(pid);
        usleep(2000000);
        const double ended = CpuSeconds(pid);
        kill(pid, SIGINT);
        rusage usage{};
        if (programs::WaitFor(pid, 60000, &usage) != 0) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        idle += ended - started;
        total += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    }
    std::filesystem::remove_all(folder);
    state.counters["idle_cpu_seconds"] = benchmark::Counter(idle, benchmark::Counter::kAvgIterations);
    state.counters["run_cpu_seconds"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProgramIdleTwoSeconds)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();
