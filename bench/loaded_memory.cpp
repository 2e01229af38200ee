// Memory with every group loaded, in the game on the stand-in content (3-D route, headless),
// counted per kind of image data, in megabytes:
//   bits_mb      32-bit pixels        palette_mb   8-bit indices and palettes
//   native_mb    display-format copies runs_mb     run tables
//   surface_mb   surface copies        texture_mb   texture texels the 3-D route keeps in memory
//   sound_mb     decoded sounds
// and the process's resident memory then (resident_mb) and at its most (peak_resident_mb);
// the same again with play_ in front once a quick game's harbour has been drawn a while.
#include <benchmark/benchmark.h>

#include "GameFolder.h"
#include "Minimum.h"
#include "ProcStatus.h"

#include <unistd.h>

#include <memory>
#include <string>

#include "audio/DSoundManager.h"
#include "game/GameApp.h"
#include "graphics/DDImage.h"
#include "graphics/TextureSet.h"
#include "platform/Clock.h"
#include "platform/Surface.h"
#include "screens/Menu.h"

using namespace Lumo;

namespace {


struct Census {
    double bits = 0, texturedBits = 0, palette = 0, native = 0, runs = 0, surface = 0, texture = 0, sound = 0;
};

class CountedGame : public GameApp {
public:
    Census Count()
    {
        Census c;
        for (MemoryImage* image : mMemoryImages) {
            const double pixels = image->PixelCount();
            if (image->mPixels) c.bits += 4 * (pixels + 1);
            // Pixels the renderer holds too, in its texture.
            if (image->mPixels && image->mTextureSet) c.texturedBits += 4 * (pixels + 1);
            if (image->mPaletteIndices) c.palette += pixels;
            if (image->mPalette) c.palette += 4 * 256;
            if (image->mNativePixels) c.native += 4 * (image->mPalette ? 256 : pixels);
            if (image->mAlphaRuns) c.runs += pixels;
            if (image->mNonBlackRuns) c.runs += pixels;
            if (image->mTextureSet)
                for (const TexturePiece& piece : image->mTextureSet->mPieces)
                    if (piece.texture && piece.texture->HoldsTexels())
                        c.texture += double(piece.texture->Width()) * piece.texture->Height() *
                                     piece.texture->Format().bitCount / 8;
            if (auto* surfaceImage = dynamic_cast<DDImage*>(image); surfaceImage && surfaceImage->mSurface)
                c.surface += double(surfaceImage->mSurface->Pitch()) * surfaceImage->mSurface->Height();
        }
        if (auto* sounds = dynamic_cast<DSoundManager*>(GetSoundManager()))
            for (int id = 0; id < DSoundManager::kMaxSounds; ++id)
                if (plat::SoundBufferPtr buffer = sounds->GetSoundBuffer(id)) c.sound += double(buffer->Size());
        return c;
    }
};

void Report(benchmark::State& state, const std::string& prefix, const Census& c)
{
    constexpr double kMb = 1024.0 * 1024.0;
    for (auto [name, bytes] : {std::pair{"bits_mb", c.bits}, {"textured_bits_mb", c.texturedBits}, {"palette_mb", c.palette}, {"native_mb", c.native},
                               {"runs_mb", c.runs}, {"surface_mb", c.surface}, {"texture_mb", c.texture},
                               {"sound_mb", c.sound}})
        state.counters[prefix + name] = bytes / kMb;
    state.counters[prefix + "resident_mb"] = StatusMegabytes("self", "VmRSS");
    state.counters[prefix + "peak_resident_mb"] = StatusMegabytes("self", "VmHWM");
}

void BM_LoadedMemory(benchmark::State& state)
{
    const GameFolder folder("memory");
    for (auto _ : state) {
        plat::VirtualClock clock(100000);
        clock.Install();
        CountedGame app;
        app.mIsWindowed = true;
        app.Init();
        app.StartLoadingThread();
        for (int i = 0; i < 200000 && !(app.mMenu && app.mAllShipsLoaded && app.mLoadingCompleted); ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            if (i % 10 == 0) app.DrawFrame();  // the title and the menu draw, as they would
            app.FlushDeferredDeletes();
            usleep(200);  // the loading thread runs in real time
        }
        if (!app.mMenu || !app.mLoadingCompleted) {
            state.SkipWithError("the groups did not load");
            app.Shutdown();
            break;
        }
        Report(state, "", app.Count());
        // A quick game's harbour, drawn for two seconds: its groups load and its images
        // get their textures.
        app.mQuickGame = true;
        app.StartGame(0);
        for (int i = 0; i < 200; ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            app.DrawFrame();
            app.FlushDeferredDeletes();
        }
        Report(state, "play_", app.Count());
        app.Shutdown();
    }
}
BENCHMARK(BM_LoadedMemory)->Iterations(1)->Unit(benchmark::kSecond)->ComputeStatistics("min", Minimum);

}  // namespace
