// A busy frame of the battle board, headless on the stand-in content, through the 3-D route
// (route3D 1) and the software route (route3D 0, 3-D switched off on the display): the
// harbour of a quick game in play with the given number of ships and, in proportion, the
// torpedoes (0.3 a ship), effects of every kind (0.4) and score texts (0.2) that come with
// them, and the pause text, drawn and presented once per iteration. The ship limit grows with
// every ship sunk, so a long game reaches the larger counts. The frame is finished inside
// the timed loop (a pixel is read back), so the figure is work done, not work queued. CPU is
// the main thread's; the 3-D route's rasterizer threads show in the wall time only.
#include <benchmark/benchmark.h>

#include "GameFolder.h"
#include "Minimum.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/DSoundManager.h"
#include "board/Board.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/ShipTable.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/DDInterface.h"
#include "graphics/Image.h"
#include "platform/Clock.h"
#include "platform/Mixer.h"
#include "screens/Menu.h"
#include "widgets/WidgetManager.h"

using namespace Lumo;

namespace {


class BenchGame : public GameApp {
public:
    BenchGame()
    {
        mMixer = plat::Mixer::CreateOffline();
        mSoundManager = std::make_unique<DSoundManager>(mMixer, false);
    }
};

// Fills the board with what a busy moment of play shows: ships across the harbour, staggered
// a little more with every twenty, and what comes with them.
void Populate(Board* board, int ships)
{
    for (int i = 0; i < ships; ++i) {
        const ShipTypeRow& row = gShipTypeTable[i % 23];
        auto ship = std::make_unique<Ship>();
        ship->id = 1000 + i;
        ship->layer = i % kShipLayerCount;
        ship->side = i % 2;
        ship->frameCount = row.mFrameCount;
        for (int f = 0; f < row.mFrameCount; ++f) ship->frames[f] = *row.mFrames[f];
        ship->frameWidth = ship->frames[0] ? ship->frames[0]->GetWidth() : 0;
        ship->hullHeight = int(float(row.mHeight) / 1.5f);
        ship->x = float(60 * (i % 20) + 15 * (i / 20));
        ship->speed = i % 2 ? 1.0f : -1.0f;
        ship->state = i % 7 == 3 ? kShipSinking : kShipSailing;
        ship->sinkFrame = i % 5;
        board->mShips.push_back(std::move(ship));
    }
    for (int i = 0; i < ships * 3 / 10; ++i) {
        const int k = i % 6, round = i / 6;
        auto torpedo = std::make_unique<Torpedo>();
        torpedo->start = {1100.0f, 660.0f};
        torpedo->end = {float(100 + 150 * k + 20 * round), 120.0f};
        torpedo->pos = {float(900 - 120 * k + 20 * round), float(600 - 70 * k)};
        torpedo->depth = (torpedo->pos.mY - 100.0f) / 720.0f + 0.1f;
        torpedo->kind = i % 5;
        torpedo->image = IMAGE_TORPEDO_POINTER;
        torpedo->wakeImage = IMAGE_TORPEDO_POINTER;
        torpedo->speed = 0.0f;
        torpedo->pointerAlpha = 200;
        board->mTorpedoes.push_back(std::move(torpedo));
    }
    for (int i = 0; i < ships * 4 / 10; ++i) {
        const int type = i % 8, round = i / 8;
        board->AddEffect(type, 150 * type + 80 + 25 * round, 200 + type * 10 + 5 * round, type % 12 + 1, type % 2 == 0, 0,
                         Color(255, 255, 255));
    }
    for (int i = 0; i < ships * 2 / 10; ++i)
        board->AddTextEffect(11, 200 + 250 * (i % 4), 300 + 30 * (i / 4), 13, -2, "  1500", FONT_FLOATING_SCORE);
}

void BM_BoardFrame(benchmark::State& state)
{
    const GameFolder folder("board");
    {
        plat::VirtualClock clock(100000);
        clock.Install();
        BenchGame app;
        app.mIsWindowed = true;
        const bool route3D = state.range(0) == 1;
        const int ships = int(state.range(1));
        app.Init();
        app.GetDisplay()->Set3DEnabled(route3D);
        app.StartLoadingThread();
        const auto step = [&](bool draw) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            if (draw) app.DrawFrame();
            app.FlushDeferredDeletes();
            usleep(200);  // the loading thread runs in real time
        };
        for (int i = 0; i < 200000 && !(app.mMenu && app.mAllShipsLoaded); ++i) step(i % 100 == 0);
        app.mQuickGame = true;
        app.StartGame(0);
        Board* board = app.mBoard;
        for (int i = 0; i < 20 && board && board->mLevelNotStarted; ++i) step(true);
        if (!board || board->mLevelNotStarted) {
            state.SkipWithError("the board did not start");
        } else if (app.GetDisplay()->Is3DEnabled() != route3D) {
            state.SkipWithError("the display took the other route");
        } else {
            board->OnButtonReleased(17);
            step(true);
            Populate(board, ships);
            board->SetGameplayAndAnimationsArePaused(true);  // the picture stays put and shows the pause text
            for (auto _ : state) {
                board->MarkDirty();
                app.DrawFrame();
                benchmark::DoNotOptimize(app.GetDisplay()->FinishPresented());
            }
            state.SetItemsProcessed(state.iterations());
        }
        app.Shutdown();
    }
}
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"route3D", "ships"})
    ->ArgsProduct({{1, 0}, {20, 40, 80}})
    ->Unit(benchmark::kMillisecond)->Iterations(200)->ComputeStatistics("min", Minimum);

}  // namespace
