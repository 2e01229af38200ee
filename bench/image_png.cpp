// Loading a screen-sized PNG through the pak file functions (from the folder and from a
// mounted archive), against libpng reading the same file through stdio with the same
// transformations.
#include <png.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../tests/resources/PakBuilder.h"
#include "resources/ImageLib.h"
#include "resources/PakFile.h"

namespace {

// Screen-sized, the same as the 3-D display.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

const std::filesystem::path& BenchDir() {
    // Made once per process; the folder name has no process id, so runs share it and it stays
    // after the run.
    static const std::filesystem::path dir = [] {
        std::filesystem::path d = std::filesystem::temp_directory_path() / "bench_image_png";
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A picture with smooth areas and some noise, so it compresses like game art rather than
// like a flat colour.
std::string ScreenPng() {
    std::string path = (BenchDir() / "screen.png").string();
    // A screen.png left by an earlier run is reused as it is, so a change to the generator below
    // shows only once that file is deleted.
    if (std::filesystem::exists(path)) return path;
    std::vector<uint32_t> bits;
    bits.reserve(size_t(kWidth) * kHeight);
    uint32_t state = 7;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // A fixed seed and multiply-add step give the same picture each time; the noise is the
            // top three bits, 0 to 7.
            state = state * 1103515245 + 12345;
            uint32_t noise = (state >> 28) & 7;
            // In 64-pixel squares whose column and row indices sum to a multiple of 3 the alpha is
            // 0x80, otherwise opaque: (0, 0) gets 0x80 and (64, 0) gets 0xFF.
            uint32_t alpha = (x / 64 + y / 64) % 3 == 0 ? 0x80 : 0xFF;
            // Each channel is masked to a byte, so the gradients wrap; red follows x/5, green y/3,
            // blue (x+y)/8.
            bits.push_back(alpha << 24 | ((x / 5 + noise) & 0xFF) << 16 |
                           ((y / 3 + noise) & 0xFF) << 8 | ((x + y) / 8 & 0xFF));
        }
    ImageLib::WritePNG(path, ImageLib::Image(kWidth, kHeight, std::move(bits)));
    return path;
}

void BM_ReadPngFromFolder(benchmark::State& state) {
    std::string path = ScreenPng();
    for (auto _ : state) {
        auto image = ImageLib::ReadPNG(path);
        if (!image) state.SkipWithError("ReadPNG failed");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ReadPngFromFolder)->Unit(benchmark::kMillisecond);

void BM_ReadPngFromArchive(benchmark::State& state) {
    std::ifstream in(ScreenPng(), std::ios::binary);
    // The whole PNG is read into memory and written as the only entry of bench.pak, under a
    // backslash name.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string pakPath = (BenchDir() / "bench.pak").string();
    paktest::WritePak(pakPath, {{"images\\screen.png", bytes}});
    PakInterface pak;
    // Only a mount on the shared interface is seen by ReadPNG, so if another interface is already
    // published the run is skipped.
    if (Lumo::FindSharedPakInterface() != &pak || !pak.MountPak(pakPath)) {
        state.SkipWithError("cannot mount the archive");
        return;
    }
    for (auto _ : state) {
        // The same name with no folder path, looked up through the mounted archive.
        auto image = ImageLib::ReadPNG("images\\screen.png");
        if (!image) state.SkipWithError("ReadPNG failed");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ReadPngFromArchive)->Unit(benchmark::kMillisecond);

// libpng on its own: stdio, the same transformations, the same row-by-row reads.
void BM_LibpngOwnRead(benchmark::State& state) {
    std::string path = ScreenPng();
    for (auto _ : state) {
        FILE* file = fopen(path.c_str(), "rb");
        // No error callbacks are given, so libpng errors jump back to the setjmp below.
        png_structp png =
            png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // Set before any call that can fail; an error skips the run and leaves the loop.
        if (setjmp(png_jmpbuf(png))) {
            state.SkipWithError("libpng failed");
            break;
        }
        png_init_io(png, file);
        png_read_info(png, info);
        png_uint_32 width = png_get_image_width(png, info);
        png_uint_32 height = png_get_image_height(png, info);
        // Palette and low-depth images are expanded, a 0xFF filler is added where there is no
        // alpha, grey becomes RGB and bytes come in BGR(A) order, so each row fills whole 32-bit
        // pixels.
        png_set_expand(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_gray_to_rgb(png);
        png_set_bgr(png);
        // 1 pass for a plain image, 7 for an interlaced one; each pass reads every row into the
        // same buffer.
        int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        std::vector<uint32_t> bits(size_t(width) * height);
        for (int pass = 0; pass < passes; ++pass)
            for (png_uint_32 y = 0; y < height; ++y)
                png_read_row(png, reinterpret_cast<png_bytep>(bits.data() + y * width), nullptr);
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        fclose(file);
        benchmark::DoNotOptimize(bits.data());
    }
}
BENCHMARK(BM_LibpngOwnRead)->Unit(benchmark::kMillisecond);

}  // namespace
