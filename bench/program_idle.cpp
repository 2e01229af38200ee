// The real program as a child process on the stand-in content, under SDL's offscreen and
// dummy audio drivers, with a player already there (so the menu greets them rather than
// asking a name):
//   first_frame_ms    from the start of the process to its first presented frame (the title)
//   load_groups_ms    the loading thread's time for every group, as the program reports it
//   resident_mb       resident memory on the menu, every group loaded; peak_resident_mb the
//                     most it held so far
//   menu_idle_core    CPU time over wall time on the idle menu (1 = one core kept busy)
// and the whole run's CPU seconds, start-up and the end of the session included.
#include "../tests/support/ProgramProcess.h"
#include "base/CommonUtils.h"
#include "game/PlayerProfile.h"

#include <benchmark/benchmark.h>

#include "Minimum.h"
#include "ProcStatus.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

// The CPU seconds the process has used so far, from its statistics in /proc.
double CpuSeconds(pid_t pid)
{
    const std::string stat = programs::ReadFile("/proc/" + std::to_string(pid) + "/stat");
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

// Waits up to ms for the text in the log, looking every millisecond; the number that
// follows it (0 when none), or -1 when the text did not come.
int WaitForLine(const std::string& log, const std::string& text, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
        const std::string written = programs::ReadFile(log);
        const size_t at = written.find(text);
        if (at != std::string::npos) return std::atoi(written.c_str() + at + text.size());
        usleep(1000);
    }
    return -1;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A folder of its own under the temporary folder, so that copies of the bench can run side
// by side; removed with what the run wrote into it.
class PrivateFolder {
public:
    PrivateFolder() : mPath((std::filesystem::temp_directory_path() / "bench_program_idle-XXXXXX").string())
    {
        if (!mkdtemp(mPath.data())) mPath.clear();
    }
    ~PrivateFolder()
    {
        std::error_code ignored;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Fills the fresh folder with the content and one player, who was the last to play.
void PrepareFolder(const std::string& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(TORVANEL_GAME_DIR))
        std::filesystem::create_symlink(entry.path(), std::filesystem::path(folder) / entry.path().filename());
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    Lumo::SetUserDataDir();
    Lumo::PlayerProfile player;
    player.SetDefaults("Bench");
    player.mShowHelp = false;
    player.Save();
}

}  // namespace

static void BM_ProgramStartAndIdleMenu(benchmark::State& state)
{
    double firstFrame = 0, loading = 0, resident = 0, peak = 0, idle = 0, total = 0;
    for (auto _ : state) {
        const PrivateFolder privateFolder;
        const std::string& folder = privateFolder.Path();
        if (folder.empty()) {
            state.SkipWithError("no temporary folder");
            break;
        }
        PrepareFolder(folder);
        const programs::Launch launch{.program = TORVANEL_PROGRAM, .folder = folder, .log = "idle.log"};
        const std::string log = folder + "/" + launch.log;
        const Clock::time_point start = Clock::now();
        const pid_t pid = programs::Start(launch);
        const bool framed = pid > 0 && WaitForLine(log, "First Frame Time:", 60000) >= 0;
        firstFrame += MsSince(start);
        const int loaded = framed ? WaitForLine(log, "Resource Loading Time:", 60000) : -1;
        if (loaded < 0 || !programs::WaitUntilUp(launch, pid, 60000) || WaitForLine(log, "Menu shown", 60000) < 0) {
            state.SkipWithError("the program did not start");
            if (pid > 0) programs::WaitFor(pid, 0);
            break;
        }
        loading += loaded;
        usleep(1000000);  // the menu settles
        resident += StatusMegabytes(std::to_string(pid), "VmRSS");
        peak += StatusMegabytes(std::to_string(pid), "VmHWM");
        const double cpuBefore = CpuSeconds(pid);
        const Clock::time_point idleStart = Clock::now();
        usleep(3000000);
        idle += (CpuSeconds(pid) - cpuBefore) / (MsSince(idleStart) / 1000.0);
        kill(pid, SIGINT);
        rusage usage{};
        if (programs::WaitFor(pid, 60000, &usage) != 0) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        total += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    }
    const auto average = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["first_frame_ms"] = average(firstFrame);
    state.counters["load_groups_ms"] = average(loading);
    state.counters["resident_mb"] = average(resident);
    state.counters["peak_resident_mb"] = average(peak);
    state.counters["menu_idle_core"] = average(idle);
    state.counters["run_cpu_s"] = average(total);
}
BENCHMARK(BM_ProgramStartAndIdleMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()->ComputeStatistics("min", Minimum);
