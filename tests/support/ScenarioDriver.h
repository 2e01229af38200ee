// The whole game as a player meets it: started headless in the test's own folders, run by
// its real loop under the virtual clock, and driven only by the input a player gives (SDL
// mouse, key and text events, which the platform layer translates into window messages).
// The state of the game is read to see what the player sees and where to point, never
// changed.
#pragma once
#include "board/Board.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "base/MersenneRand.h"
#include "game/GameStaticData.h"
#include "game/PlayerProfile.h"
#include "graphics/DDInterface.h"
#include "platform/Window.h"
#include "support/HeadlessGame.h"
#include "support/WindowPoint.h"
#include "screens/AddPlayerBox.h"
#include "widgets/DialogButton.h"
#include "widgets/EditWidget.h"
#include "widgets/Widget.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace scenario {

using namespace Lumo;
namespace fs = std::filesystem;

// The headless game with a hook that runs after each update, from inside the loop, so a
// player's answer can be given to a question that holds the loop in a modal wait.
class ScenarioGame : public headless::HeadlessGame {
public:
    void UpdateTick() override
    {
        headless::HeadlessGame::UpdateTick();
        if (afterUpdate) afterUpdate();
    }
    std::function<void()> afterUpdate;
};

// A player's file as it lies on disk (read here, since loading it would apply its settings
// to the running game).
struct SavedProfile {
    std::string name;
    int32_t level = 0;
    int32_t lives = 0;
    int32_t totalScore = 0;
    int32_t shipsDown = 0;
    bool fullScreen = false;
    double sfxVolume = 0.0;
    double musicVolume = 0.0;
};

// A picture as the window shows it.
struct Picture {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

class Scenario : public headless::GameRun {
protected:
    // The start time every game's run is moved to once the menu is up, so what follows
    // (the ships the board's generator sends) does not hang on how long loading took.
    static constexpr uint32_t kSettledMs = 50'000'000;

    fs::path Data() const { return folder / "data" / "Quellsoft" / "Torvanel"; }
    fs::path SettingsFile() const { return folder / "config" / "Quellsoft" / "Torvanel" / "settings.dat"; }

    // The stems of the data folder's files with that extension.
    std::set<std::string> Files(const std::string& extension) const
    {
        std::set<std::string> names;
        if (!fs::exists(Data())) return names;
        for (const auto& entry : fs::directory_iterator(Data()))
            if (entry.path().extension() == extension) names.insert(entry.path().stem().string());
        return names;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The fields at their offsets: the 10-byte name, then rank, help flag, level, lives,
    // seconds, score, ships down and injured, full screen, the two volumes.
    std::optional<SavedProfile> ReadProfile(const std::string& name) const
    {
        const std::string bytes = ReadFile(Data() / (name + ".sav"));
        if (bytes.size() != size_t(kProfileFileSize)) return std::nullopt;
        const auto number = [&](size_t at) {
            uint32_t v = 0;
            for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
            return int32_t(v);
        };
        const auto real = [&](size_t at) {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i) v |= uint64_t(uint8_t(bytes[at + i])) << (8 * i);
            return std::bit_cast<double>(v);
        };
        SavedProfile p;
        p.name = std::string(bytes.c_str(), strnlen(bytes.c_str(), kProfileNameSize));
        p.level = number(15);
        p.lives = number(19);
        p.totalScore = number(27);
        p.shipsDown = number(31);
        p.fullScreen = bytes[39] != 0;
        p.sfxVolume = real(40);
        p.musicVolume = real(48);
        return p;
    }

    // Starts the game as the program does and runs it through the title until the menu is
    // up; then the clock and the generators are put at fixed values.
    void Boot(ScenarioGame& app)
    {
        ReachMenuAsIs(app);
        clock.AdvanceMs(kSettledMs * ((clock.NowMs() + kSettledMs) / kSettledMs) - clock.NowMs());
        RandomSeed(1);
        gCRand.Seed(1);
        app.ResetFrameTimer(false);
    }

    // A first start: the name entry is up, and the name typed over the offered one and
    // Enter make the first player.
    void FirstStart(ScenarioGame& app, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(Boot(app));
        ASSERT_NE(app.mMenu->mAddPlayerBox, nullptr);
        EXPECT_TRUE(Files(".sav").empty());
        Type(app, name);
        EXPECT_EQ(app.mMenu->mAddPlayerBox->mEdit->mString, name);
        Enter(app);
        ASSERT_EQ(app.mMenu->mAddPlayerBox, nullptr);
        EXPECT_EQ(Files(".sav"), std::set<std::string>{name});
        EXPECT_EQ(Files(".las"), std::set<std::string>{name});
    }

    // The next question (dialog 14) is answered with a click on its first button, even
    // while it holds the loop waiting for the answer; `answered` tells it came.
    static void AnswerTheNextQuestion(ScenarioGame& app, bool& answered)
    {
        answered = false;
        app.afterUpdate = [&app, &answered] {
            Dialog* question = app.FindDialog(14);
            if (!question || answered) return;
            answered = true;
            QueueClickOn(app, question->mYesButton);
        };
    }

    // The real loop until `done` or `updates` more updates. The loading thread runs in
    // real time, so while the title waits for it the loop gives it some.
    bool Loop(ScenarioGame& app, const std::function<bool()>& done, int updates = 1000)
    {
        const uint32_t end = app.mUpdateCount + uint32_t(updates);
        for (int steps = 0; !done() && !app.mShutdown && app.mUpdateCount < end && steps < 50 * updates; ++steps) {
            app.RunLoopStep();
            if (app.mTitleScreen && app.mTitleScreen->mWaitingAtEnd)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // That many updates of the real loop, with their frames.
    void Run(ScenarioGame& app, int updates)
    {
        Loop(app, [] { return false; }, updates);
    }

    // The loop's message step alone: the input waiting goes through the platform layer's
    // translation and the window procedure to the widgets, with no update or frame.
    static void Pump(ScenarioGame& app)
    {
        app.mLoopState = 0;
        for (int i = 0; i < 100 && app.mLoopState == 0 && !app.mShutdown; ++i) app.RunLoopStep();
    }

    // Updates alone, 10 ms of the virtual clock apart, for stretches where nothing needs
    // to be seen; the input waiting is taken in first.
    void Fast(ScenarioGame& app, int updates)
    {
        Pump(app);
        for (int i = 0; i < updates && !app.mShutdown; ++i) {
            clock.AdvanceMs(10);
            app.GuardedUpdateTick();
            app.FlushDeferredDeletes();
        }
        app.ResetFrameTimer(false);
    }

    // Updates alone, a hundred at a time, until `done` or the limit.
    bool FastUntil(ScenarioGame& app, const std::function<bool()>& done, int limit)
    {
        for (int run = 0; run < limit && !done() && !app.mShutdown; run += 100) Fast(app, 100);
        return done();
    }

    static void PushMouse(ScenarioGame& app, uint32_t type, int x, int y)
    {
        const SDL_Point at = support::LogicalToWindow(app, x, y);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = app.MainWindow()->Id();
            e.motion.x = at.x;
            e.motion.y = at.y;
            e.motion.state = 0;
        } else {
            e.button.windowID = app.MainWindow()->Id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.clicks = 1;
            e.button.x = at.x;
            e.button.y = at.y;
        }
        SDL_PushEvent(&e);
    }

    // Input, each piece followed by one update of the real loop so that it is taken in.
    void MoveTo(ScenarioGame& app, int x, int y)
    {
        PushMouse(app, SDL_MOUSEMOTION, x, y);
        Run(app, 1);
    }
    void Press(ScenarioGame& app, int x, int y)
    {
        PushMouse(app, SDL_MOUSEBUTTONDOWN, x, y);
        Run(app, 1);
    }
    void Release(ScenarioGame& app, int x, int y)
    {
        PushMouse(app, SDL_MOUSEBUTTONUP, x, y);
        Run(app, 1);
    }
    void ClickAt(ScenarioGame& app, int x, int y)
    {
        MoveTo(app, x, y);
        Press(app, x, y);
        Release(app, x, y);
    }
    // A click in the middle of what the widget shows.
    void ClickOn(ScenarioGame& app, Widget* widget)
    {
        ASSERT_NE(widget, nullptr);
        ASSERT_GT(widget->mWidth, 0);
        ClickAt(app, widget->mX + widget->mWidth / 2, widget->mY + widget->mHeight / 2);
    }
    // The same click, given from inside the loop: the events are queued for the next pump.
    static void QueueClickOn(ScenarioGame& app, Widget* widget)
    {
        const int x = widget->mX + widget->mWidth / 2, y = widget->mY + widget->mHeight / 2;
        PushMouse(app, SDL_MOUSEMOTION, x, y);
        PushMouse(app, SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(app, SDL_MOUSEBUTTONUP, x, y);
    }
    // A key pressed and let go, with the modifiers held (KMOD_LALT: with Alt).
    void Key(ScenarioGame& app, SDL_Keycode key, SDL_Scancode code, uint16_t modifiers = KMOD_NONE)
    {
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = app.MainWindow()->Id();
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = code;
            e.key.keysym.mod = modifiers;
            SDL_PushEvent(&e);
        }
        Run(app, 1);
    }
    void Enter(ScenarioGame& app) { Key(app, SDLK_RETURN, SDL_SCANCODE_RETURN); }
    void Backspace(ScenarioGame& app, int times)
    {
        for (int i = 0; i < times; ++i) Key(app, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    }
    // Typed text (UTF-8), as the system's text input delivers it.
    void Type(ScenarioGame& app, const std::string& text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = app.MainWindow()->Id();
        SDL_strlcpy(e.text.text, text.c_str(), sizeof e.text.text);
        SDL_PushEvent(&e);
        Run(app, 1);
    }

    // The whole screen drawn afresh and read back as the window shows it.
    static Picture Screen(ScenarioGame& app)
    {
        app.GetWidgetManager()->MarkAllDirty();
        app.DrawFrame();
        Picture picture;
        EXPECT_TRUE(app.GetDisplay()->ReadPresented(picture.pixels, picture.width, picture.height));
        return picture;
    }

    // Pixels of the logical rectangle (in window pixels) for which `count` holds.
    template <typename Pred>
    static int CountIn(ScenarioGame& app, const Picture& picture, int x, int y, int w, int h, Pred count)
    {
        const SDL_Point from = support::LogicalToWindow(app, x, y), to = support::LogicalToWindow(app, x + w, y + h);
        int n = 0;
        for (int wy = std::max(from.y, 0); wy < std::min(to.y, picture.height); ++wy)
            for (int wx = std::max(from.x, 0); wx < std::min(to.x, picture.width); ++wx)
                n += count(picture.At(wx, wy)) ? 1 : 0;
        return n;
    }
    static bool Dark(uint32_t argb) { return (argb & 0xFFFFFF) == 0; }
    static bool Near(uint32_t argb, int r, int g, int b, int tolerance = 40)
    {
        return std::abs(int((argb >> 16) & 0xFF) - r) <= tolerance && std::abs(int((argb >> 8) & 0xFF) - g) <= tolerance &&
               std::abs(int(argb & 0xFF) - b) <= tolerance;
    }

    // -- playing a mission as a player: aim where a ship will be, wait for the launcher to
    //    turn there, fire --

    // Where a torpedo of the sector crosses the waterline y, and after how many updates.
    static bool Crossing(int sector, float waterline, float& x, int& updates)
    {
        const TorpedoFrame& frame = gTorpedoFrames[sector];
        Vector2 at = frame.mStart;
        for (updates = 0; updates < 3000; ++updates) {
            if (std::fabs(at.mY - waterline) < 3.0f) {
                x = at.mX;
                return true;
            }
            at = TorpedoStep(frame.mStart, frame.mEnd, at, 1.25f);
            if (at.mY < waterline - 3.0f) return false;
        }
        return false;
    }

    // The sector whose torpedo meets the ship's middle best, counting the launcher's turn;
    // -1 when none comes within a third of the ship's length.
    static int SectorFor(const Board& board, const Ship& ship)
    {
        const float waterline = float(gShipLayers[ship.layer].mY);
        const float perUpdate = ship.speed * gShipLayers[ship.layer].mSpeedFactor * board.mBonus.shipSpeedFactor;
        int best = -1;
        float bestMiss = float(ship.frameWidth) / 3.0f;
        for (int k = 0; k < kTorpedoSectors; ++k) {
            float x = 0.0f;
            int updates = 0;
            if (!Crossing(k, waterline, x, updates)) continue;
            const int turn = 4 * std::abs(k - board.mLauncherSector) + 8;
            const float middle = ship.x + float(ship.frameWidth) / 2 + perUpdate * float(updates + turn);
            if (std::fabs(middle - x) < bestMiss) {
                bestMiss = std::fabs(middle - x);
                best = k;
            }
        }
        return best;
    }

    // One shot: the mouse to the chosen sector's aim line, the launcher left to turn, a
    // click, then `after` updates. False when no ship could be aimed at (the updates pass
    // all the same).
    bool AimAndFire(ScenarioGame& app, Board& board, int after)
    {
        for (const auto& entry : board.mShips) {
            const Ship& ship = *entry;
            if (ship.gone || ship.hospital || ship.state != kShipSailing) continue;
            const int sector = SectorFor(board, ship);
            if (sector < 0) continue;
            const AimPathRow& row = gAimPath[sector];
            const int x = int((row.mAimStart.mX + row.mAimEnd.mX) / 2);
            const int y = int((row.mAimStart.mY + row.mAimEnd.mY) / 2);
            // The launcher turns one sector every fourth update.
            PushMouse(app, SDL_MOUSEMOTION, x, y);
            Fast(app, 4 * std::abs(sector - board.mLauncherSector) + 8);
            PushMouse(app, SDL_MOUSEBUTTONDOWN, x, y);
            PushMouse(app, SDL_MOUSEBUTTONUP, x, y);
            Fast(app, after);
            return true;
        }
        Fast(app, after);
        return false;
    }
};

}  // namespace scenario
