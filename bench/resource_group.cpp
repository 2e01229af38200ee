// Loading a group of 200 stand-in PNG images, manifest and images read from a mounted
// archive, through the resource manager into surface images: images per second.
#include <benchmark/benchmark.h>

#include "Minimum.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../tests/resources/PakBuilder.h"
#include "../tests/resources/ResourceManagerHostStandIn.h"
#include "resources/ImageLib.h"
#include "resources/PakFile.h"
#include "resources/ResourceManager.h"

namespace {

// The image count also sets the items reported at the end, so the rate stays in images per second
// if it changes.
constexpr int kImages = 200;
constexpr int kWidth = 128;
constexpr int kHeight = 96;

// Smooth areas with some noise and an alpha edge, so it compresses like game art.
std::string StandInPng(const std::filesystem::path& path, int seed) {
    std::vector<uint32_t> bits;
    // Each seed starts its own generator state, so the 200 images differ; seed 0 still starts at
    // 1.
    uint32_t state = uint32_t(seed) * 2654435761u + 1;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            state = state * 1103515245 + 12345;
            // Noise takes bits 28 to 30 of the state, a value from 0 to 7, from the top of each
            // linear congruential step.
            uint32_t noise = (state >> 28) & 7;
            // A transparent strip four pixels wide along the left and top gives the alpha edge: x
            // = 3 has alpha 0 and x = 4 has 0xFF.
            uint32_t alpha = x < 4 || y < 4 ? 0 : 0xFF;
            // Each channel is masked to 8 bits, so a gradient wraps instead of spilling into the
            // next channel.
            bits.push_back(alpha << 24 | ((x * 2 + seed + noise) & 0xFF) << 16 |
                           ((y * 2 + noise) & 0xFF) << 8 | ((x + y + seed) & 0xFF));
        }
    // The image goes to disk and is read back to get its PNG bytes; abort ends the run because
    // nothing checks a return from here.
    if (!ImageLib::WritePNG(path.string(), ImageLib::Image(kWidth, kHeight, std::move(bits))))
        abort();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("torvanel-bench-resgroup-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::vector<paktest::PakFile> files;
        std::string manifest =
            "<ResourceManifest>\n<Resources id=\"Bench\">\n<SetDefaults path=\"images\"/>\n";
        for (int i = 0; i < kImages; ++i) {
            char name[32];
            snprintf(name, sizeof name, "ship%03d.png", i);
            // Every image is written to the same scratch file and read back before the next one
            // overwrites it. Archive names use backslashes, like the manifest's own path.
            files.push_back({std::string("images\\") + name, StandInPng(folder / "scratch.png", i)});
            manifest += std::string("<Image path=\"") + name + "\"/>\n";
        }
        std::filesystem::remove(folder / "scratch.png");
        manifest += "</Resources>\n</ResourceManifest>\n";
        files.push_back({"properties\\resources.xml", manifest});
        // The folder name carries the process id, so runs side by side write separate archives.
        paktest::WritePak((folder / "bench.pak").string(), files);
        // Archive names are relative to the installation folder, as the game's are.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        auto* shared = static_cast<PakInterface*>(Lumo::FindSharedPakInterface());
        if (!shared->MountPak("bench.pak")) abort();
        // The manifest can only be read after the mount, because it is stored inside the archive.
        if (!manager.ReadManifest("properties\\resources.xml")) abort();
    }
    ~Fixture() {
        // The working folder is restored first, so the process is not left inside a folder that is
        // being removed.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    PakInterface pak;  // published unless the program already has an interface
    std::filesystem::path folder;
    std::filesystem::path previous;
    resfixture::ImageCacheHost host;
    // This is declared after host, so host exists when its address is taken here.
    Lumo::ResourceManager manager{&host};
};

void BM_LoadGroupFromArchive(benchmark::State& state) {
    // The static fixture is built once, on the first call and before the timed loop, so building
    // the archive is never timed.
    static Fixture fixture;
    for (auto _ : state) {
        if (!fixture.manager.LoadGroup("Bench")) {
            state.SkipWithError(fixture.manager.GetErrorMessage().c_str());
            break;
        }
        // Unloading and purging run with the timer paused, so each timed part is one LoadGroup of
        // all 200 images.
        state.PauseTiming();
        fixture.manager.UnloadGroup("Bench");
        fixture.host.PurgeSharedImages();
        state.ResumeTiming();
    }
    // For example, 10 iterations count as 2000 images.
    state.SetItemsProcessed(int64_t(state.iterations()) * kImages);
}
BENCHMARK(BM_LoadGroupFromArchive)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);

}  // namespace
