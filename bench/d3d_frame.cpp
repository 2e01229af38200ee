// A board-like frame through the 3-D route and presented: sky, eight translucent water
// strips, twenty sprites (five of them turned) and eighty text glyphs drawn from a glyph
// sheet, on a 1280 x 720 display (argument 1); and the present alone (argument 0). Each frame
// is finished inside the timed loop (a pixel read back), so the figure is work done, not work
// queued. Headless runs draw on Mesa through SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include "Minimum.h"

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "graphics/Color.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "graphics/DisplayHost.h"
#include "graphics/D3DInterface.h"
#include "platform/Window.h"

using namespace Lumo;

namespace {

// A minimal host for a display with no game around it: registering an image does nothing, and
// forgetting one only drops its 3-D data.
class BenchHost : public DisplayHost {
public:
    // Points at the display only while it lives; it is set after the display is built and cleared
    // before it goes, so image callbacks never reach a destroyed display.
    DDInterface* display = nullptr;
    void AddMemoryImage(MemoryImage*) override {}
    void ForgetMemoryImage(MemoryImage* image) override { RemoveImage3DData(image); }
    bool Is3DAccelerated() override { return true; }
    NativeDisplay* GetNativeDisplay() override { return display; }
    void RemoveImage3DData(MemoryImage* image) override
    {
        if (display) display->Remove3DData(image);
    }
    bool ReadTexturePixels(MemoryImage* image) override { return display && display->GetD3D()->ReadBackPixels(image); }
};

// Pixels are generated row by row from pixel(x, y, w, h), then handed to a MemoryImage attached to
// the host.
std::unique_ptr<MemoryImage> MakeImage(BenchHost& host, int w, int h, uint32_t (*pixel)(int, int, int, int))
{
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = pixel(x, y, w, h);
    auto image = std::make_unique<MemoryImage>(&host);
    image->SetPixels(pixels.data(), w, h, true);
    return image;
}

void BM_BoardFrame3D(benchmark::State& state)
{
    // The offscreen driver is chosen only with no X or Wayland display, and overwrite 0 keeps a
    // driver already set in the environment.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    BenchHost host;
    std::string error;
    auto window = plat::Window::Open("Torvanel", 1280, 720, false, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        // The inner scope makes the display, and every image that refers to it, go before the
        // window declared above.
        DDInterface display(&host);
        host.display = &display;
        // Draws3D false means the display came up on another route; the host pointer is cleared
        // before the display is destroyed on return.
        if (display.Init(window.get(), true) != DDInterface::RESULT_OK || !display.Draws3D()) {
            state.SkipWithError("no 3-D route");
            host.display = nullptr;
            return;
        }
        // Opaque, with red and green rising down the rows and blue repeating every 64 columns; at
        // (0, 0) red 40, green 90, blue 160, and at (63, 0) blue 223.
        auto sky = MakeImage(host, 1280, 400, [](int x, int y, int, int) {
            return 0xFF000000u | uint32_t(40 + y / 4) << 16 | uint32_t(90 + y / 5) << 8 | uint32_t(160 + (x & 63));
        });
        auto water = MakeImage(host, 1280, 40, [](int x, int y, int, int) {
            // Alpha runs 0x60 to 0x7F and repeats every 32 rows, so every strip is translucent.
            return uint32_t(0x60 + (y & 31)) << 24 | (0x1060A0u + uint32_t((x * 3 + y) & 31));
        });
        auto sprite = MakeImage(host, 64, 64, [](int x, int y, int w, int h) {
            const int dx = x - w / 2, dy = y - h / 2;
            // An opaque disc of radius 30 with transparent corners; x + y is at most 126, so 0x80
            // plus it stays inside the blue byte.
            const bool inside = dx * dx + dy * dy < 30 * 30;
            return inside ? 0xFF808080u + uint32_t(x + y) : 0u;
        });
        auto glyphs = MakeImage(host, 256, 128, [](int x, int y, int, int) {
            // Alternating 4-pixel cells of opaque white and full transparency.
            return ((x ^ y) & 4) ? 0xFFFFFFFFu : 0u;
        });
        DDImage* screen = display.GetScreenImage();
        const Rect clip(0, 0, 1280, 720);
        for (auto _ : state) {
            // Argument 0 skips all drawing, so the figure is the present and read-back of an
            // unchanged frame.
            if (state.range(0) == 0) {
                benchmark::DoNotOptimize(display.Redraw(nullptr));
                benchmark::DoNotOptimize(display.FinishPresented());
                continue;
            }
            screen->CopyImage(sky.get(), 0, 0, Rect(0, 0, 1280, 400), gColorWhite, 0);
            // Strips start 40 rows apart from 400, the last ending at 720; their x offsets step
            // left by 7 modulo 40, for example -21 at i = 3.
            for (int i = 0; i < 8; ++i)
                screen->CopyImageAtFloat(water.get(), float(-(i * 7) % 40), 400.0f + float(i * 40), Rect(0, 0, 1280, 40),
                                         clip, gColorWhite, 0);
            for (int i = 0; i < 20; ++i) {
                const int x = 40 + i * 60, y = 300 + (i % 5) * 70;
                // Indices 0, 4, 8, 12 and 16 are turned, by 0.1 times the index about the sprite's
                // centre (32, 32); the rest draw with alpha 200, and every third of all twenty
                // passes a true final argument.
                if (i % 4 == 0)
                    screen->CopyImageRotated(sprite.get(), float(x), float(y), Rect(0, 0, 64, 64), clip, gColorWhite, 0,
                                             0.1 * i, 32.0f, 32.0f);
                else
                    screen->CopyImage(sprite.get(), x, y, Rect(0, 0, 64, 64), Color(255, 255, 255, 200), i % 3 == 0);
            }
            // Two rows of 40 glyphs, 16 pixels apart; the source cell walks 16 columns and 8 rows
            // of the sheet.
            for (int i = 0; i < 80; ++i)
                screen->CopyImage(glyphs.get(), 20 + (i % 40) * 16, 20 + (i / 40) * 20, Rect((i % 16) * 16, (i % 8) * 16, 16, 16),
                                  Color(255, 220, 120), 0);
            benchmark::DoNotOptimize(display.Redraw(nullptr));
            benchmark::DoNotOptimize(display.FinishPresented());
        }
        state.SetItemsProcessed(state.iterations());
        // Images are released while the host still points at the display, so their 3-D data is
        // removed from a live display; only then is the pointer cleared.
        sky.reset();
        water.reset();
        sprite.reset();
        glyphs.reset();
        host.display = nullptr;
    }
}
// Real time is reported, so work done outside the calling thread's CPU time still counts.
BENCHMARK(BM_BoardFrame3D)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Minimum);

}  // namespace
