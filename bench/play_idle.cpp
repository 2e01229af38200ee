// CPU used by the game's own loop, in real time, on the stand-in content under SDL's offscreen
// and dummy audio drivers: a quick game in play that nobody touches, for three seconds.
// play_core is the process's CPU time over the wall time (1 = one core kept busy), the
// rasterizer's and the mixer's threads included; resident_mb and peak_resident_mb are the
// process's memory after the run, with the harbour's groups loaded and drawn.
#include <benchmark/benchmark.h>

#include "GameFolder.h"
#include "Minimum.h"
#include "ProcStatus.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "board/Board.h"
#include "game/GameApp.h"
#include "screens/Menu.h"

using namespace Lumo;

namespace {

using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the loop until done() or the bound; true when done.
template <typename Done>
bool RunUntil(GameApp& app, Done done, int boundMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (Clock::now() > end) return false;
        app.RunLoopStep();
    }
    return true;
}

void BM_PlayIdle(benchmark::State& state)
{
    const GameFolder folder("play");
    {
        GameApp app;
        app.mIsWindowed = true;
        app.Init();
        app.StartLoadingThread();
        Board* board = nullptr;
        const bool playing =
            RunUntil(app, [&] { return app.mMenu && app.mAllShipsLoaded && app.mLoadingCompleted; }, 120000) &&
            [&] {
                app.mQuickGame = true;
                app.StartGame(0);
                board = app.mBoard;
                return board && RunUntil(app, [&] { return !board->mLevelNotStarted; }, 20000);
            }();
        if (!playing) {
            state.SkipWithError("the game did not start");
        } else {
            board->OnButtonReleased(17);
            RunUntil(app, [] { return false; }, 1000);  // play settles
            double busy = 0;
            for (auto _ : state) {
                const double cpu = ProcessCpuSeconds();
                const Clock::time_point start = Clock::now();
                RunUntil(app, [] { return false; }, 3000);
                busy += (ProcessCpuSeconds() - cpu) /
                        std::chrono::duration<double>(Clock::now() - start).count();
            }
            state.counters["play_core"] = benchmark::Counter(busy, benchmark::Counter::kAvgIterations);
            state.counters["resident_mb"] = StatusMegabytes("self", "VmRSS");
            state.counters["peak_resident_mb"] = StatusMegabytes("self", "VmHWM");
        }
        app.Shutdown();
    }
}
BENCHMARK(BM_PlayIdle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime()->ComputeStatistics("min", Minimum);

}  // namespace
