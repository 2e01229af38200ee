// Reading a multi-megabyte file through the pak-aware file functions: from a mounted
// archive (de-scrambled while copying out of the mapped view) and from the real folder.
#include "resources/PakFile.h"

#include "../tests/resources/PakBuilder.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// 4 << 20 is 4,194,304 bytes; ReadWhole fails any iteration whose reads do not add up to exactly
// this.
constexpr size_t kFileSize = 4 << 20;

struct Fixture {
    Fixture()
    {
        // The process id in the name keeps two runs at once from sharing or deleting each other's
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("torvanel-bench-pak-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "images");
        std::string data(kFileSize, '\0');
        // Each byte comes from its index times a constant, shifted right by 13 and cut to a char,
        // so the data is not all zeros; the archived copy gets the same string.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>(i * 2654435761u >> 13);
        std::ofstream(folder / "images" / "plain.bin", std::ios::binary).write(data.data(), data.size());
        paktest::WritePak((folder / "bench.pak").string(), {{"images\\archived.bin", data}});
        // Archive names are relative to the installation folder, as the game's are.
        previous = std::filesystem::current_path();
        // MountPak below is given the bare name "bench.pak", so the working folder has to be
        // switched first.
        std::filesystem::current_path(folder);
        // Mounting goes through whichever interface is shared, not necessarily the member below;
        // without the archive neither benchmark means anything, hence the abort.
        auto* shared = static_cast<PakInterface*>(Lumo::FindSharedPakInterface());
        if (!shared->MountPak("bench.pak"))
            abort();
    }
    ~Fixture()
    {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // As the first member it is built before the constructor body looks up the shared interface,
    // and destroyed only after the destructor body has run.
    PakInterface pak;  // published unless the program already has an interface
    std::filesystem::path folder;
    std::filesystem::path previous;
    std::string archived = "images\\archived.bin";
    std::string plain = "images\\plain.bin";
};

Fixture& Files()
{
    // Built on the first call, outside any timed loop, and then shared by both benchmarks until
    // the program exits.
    static Fixture fixture;
    return fixture;
}

void ReadWhole(benchmark::State& state, const std::string& name)
{
    // The chunk size is the benchmark argument, so 4 MiB takes 1024 reads at 4096 and 64 reads at
    // 65536.
    std::vector<char> block(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        PakFileHandle* h = Lumo::PakFOpen(name.c_str(), "rb");
        if (!h) {
            state.SkipWithError("cannot open");
            break;
        }
        size_t total = 0;
        while (size_t n = Lumo::PakFRead(block.data(), 1, block.size(), h))
            total += n;
        Lumo::PakFClose(h);
        if (total != kFileSize)
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(block.data());
    }
    // Bytes per iteration are the whole file, so the report shows throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFileSize);
}

void BM_PakFReadArchive(benchmark::State& state)
{
    ReadWhole(state, Files().archived);
}

void BM_PakFReadFolder(benchmark::State& state)
{
    ReadWhole(state, Files().plain);
}

}  // namespace

BENCHMARK(BM_PakFReadArchive)->Arg(4096)->Arg(65536);
BENCHMARK(BM_PakFReadFolder)->Arg(4096)->Arg(65536);
