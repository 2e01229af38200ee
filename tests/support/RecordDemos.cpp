// Records the regression demos: each run plays the game in process with demo recording on,
// a scripted player feeding window messages (mouse moves, clicks, keys) through the real
// loop under the virtual clock. Each demo is then played back once; the recorder stops with
// the difference when the playback ends elsewhere. The demo and its expected end go into
// the folder given.
#include "support/DemoRun.h"
#include "support/WindowPoint.h"

#include "base/CommonUtils.h"
#include "board/Map.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "game/GameStaticData.h"
#include "platform/Window.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/MissionFailedDialog.h"
#include "screens/OutcomeDialog.h"
#include "widgets/ButtonWidget.h"
#include "widgets/DialogButton.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace demos;

// Updates between draws in the playback that checks that play does not hang on frames.
constexpr int kCheckUpdatesPerDraw = 3;
// Updates a run may take before the scripted player counts as stuck.
constexpr uint32_t kUpdateBound = 40000;
// Updates the menu stays up after the game before the recording ends, so the saves are in.
constexpr uint32_t kMenuHold = 200;

struct Scenario {
    const char* name;
    bool quickGame;
};

constexpr Scenario kScenarios[] = {{"quick-game", true}, {"career-mission", false}};

// Plays one game from the first start: takes the default name, picks the game from the
// menu, starts the board, aims at ships and fires, and takes the outcome dialog's first
// button back to the menu.
class ScriptedPlayer {
public:
    ScriptedPlayer(DemoGame& app, bool quickGame) : mApp(app), mQuickGame(quickGame) {}

    // After each update: true once the run is over.
    bool Act()
    {
        const uint32_t now = mApp.mUpdateCount;
        if (now > kUpdateBound) throw std::runtime_error("the scripted player got stuck");
        if (now < mNextAction) return false;
        if (Menu* menu = mApp.mMenu) return AtMenu(*menu, now);
        if (Board* board = mApp.mBoard) OnBoard(*board, now);
        return false;
    }

private:
    bool AtMenu(Menu& menu, uint32_t now)
    {
        if (mMenuSince == 0) mMenuSince = now;
        if (mPlayed) return now >= mMenuSince + kMenuHold;
        if (menu.mAddPlayerBox) {
            Post(plat::WM_KEYDOWN, plat::VK_RETURN, 0);
            Post(plat::WM_KEYUP, plat::VK_RETURN, 0);
            mNextAction = now + 50;
            return false;
        }
        // The box slides in first.
        if (now < mMenuSince + 150) return false;
        // The career opens at the map, whose button plays the next mission.
        if (auto* map = static_cast<Map*>(mApp.FindDialog(Map::kDialogId))) {
            ClickOn(*map->mPlayButton);
            mNextAction = now + 100;
            return false;
        }
        MenuLink* link = mQuickGame ? menu.mMenuBox->mQuickGameLink : menu.mMenuBox->mCareerLink;
        ClickOn(*link);
        mNextAction = now + 100;
        return false;
    }

    void OnBoard(Board& board, uint32_t now)
    {
        mMenuSince = 0;
        if (Dialog* dialog = mApp.FindDialog(OutcomeDialog::kDialogId)) {
            if (dynamic_cast<MissionFailedDialog*>(dialog))
                throw std::runtime_error("the mission was lost; the scripted player must aim better");
            // The player reads the table first (and the recording takes its frame).
            if (mDialogSince == 0) mDialogSince = now;
            if (now < mDialogSince + 2 * kOutcomeFrameDelay) return;
            ClickOn(*static_cast<OutcomeDialog*>(dialog)->mButtons[0]);
            mPlayed = true;
            mNextAction = now + 100;
            return;
        }
        if (board.mStartButton && board.mStartButton->mVisible && !board.mStartButton->mDisabled) {
            ClickOn(*board.mStartButton);
            mNextAction = now + 30;
            return;
        }
        if (board.IsRunning() && !board.mLevelOver) Aim(board, now);
    }

    // The sector whose torpedo meets a sailing ship's middle best, when one is close enough.
    static int BestSector(const Board& board)
    {
        int best = -1;
        float bestMiss = 0.0f;
        for (const auto& ship : board.mShips) {
            if (ship->state != kShipSailing || ship->hospital || ship->gone || ship->frameWidth <= 0) continue;
            const float waterline = float(gShipLayers[ship->layer].mY);
            const float step =
                ship->speed * gShipLayers[ship->layer].mSpeedFactor * board.mBonus.shipSpeedFactor;
            for (int k = 0; k < kTorpedoSectors; ++k) {
                const TorpedoFrame& frame = gTorpedoFrames[k];
                if (frame.mEnd.mY >= frame.mStart.mY) continue;
                Vector2 at = frame.mStart;
                int updates = 0;
                while (at.mY > waterline && updates < 3000) {
                    at = TorpedoStep(frame.mStart, frame.mEnd, at, 1.25f);
                    ++updates;
                }
                const float x = at.mX;
                // The launcher turns first: a few updates a sector.
                const int turn = 3 * std::abs(board.mLauncherSector - k) + 5;
                const float middle = ship->x + step * float(updates + turn) + float(ship->frameWidth) / 2.0f;
                const float miss = std::fabs(x - middle);
                if (miss < float(ship->frameWidth) * 0.3f && (best < 0 || miss < bestMiss)) {
                    best = k;
                    bestMiss = miss;
                }
            }
        }
        return best;
    }

    void Aim(Board& board, uint32_t now)
    {
        if (now < mNextCheck) return;
        mNextCheck = now + 5;
        const int sector = BestSector(board);
        if (sector < 0) return;
        if (sector != mAimed) {
            const AimPathRow& path = gAimPath[sector];
            Post(plat::WM_MOUSEMOVE, 0,
                 At(int((path.mAimStart.mX + path.mAimEnd.mX) / 2), int((path.mAimStart.mY + path.mAimEnd.mY) / 2)));
            mAimed = sector;
        }
        if (board.mLauncherSector == sector && now >= mNextShot) {
            const intptr_t at = At(board.mMouseX, board.mMouseY);
            Post(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
            Post(plat::WM_LBUTTONUP, 0, at);
            mNextShot = now + 40;
        }
    }

    void ClickOn(const Widget& widget)
    {
        const intptr_t at = At(widget.mX + widget.mWidth / 2, widget.mY + widget.mHeight / 2);
        Post(plat::WM_MOUSEMOVE, 0, at);
        Post(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, at);
        Post(plat::WM_LBUTTONUP, 0, at);
    }

    // A logical point as the position a player's mouse there gives the window.
    intptr_t At(int x, int y)
    {
        const SDL_Point p = support::LogicalToWindow(mApp, x, y);
        return plat::MakeLParam(p.x, p.y);
    }

    void Post(uint32_t message, uintptr_t wParam, intptr_t lParam)
    {
        plat::PostWindowMessage({mApp.MainWindow()->Id(), message, wParam, lParam});
    }

    DemoGame& mApp;
    bool mQuickGame;
    bool mPlayed = false;
    uint32_t mNextAction = 0;
    uint32_t mMenuSince = 0;
    uint32_t mDialogSince = 0;
    uint32_t mNextCheck = 0;
    uint32_t mNextShot = 0;
    int mAimed = -1;
};

// Where the run stands, for the progress lines.
std::string State(DemoGame& app)
{
    std::string state = app.mMenu ? "menu" : app.mBoard ? "board" : "title";
    if (const Board* board = app.mBoard)
        state += FormatString(" (waiting %d, over %d, hits %d, score %d)", int(board->mWaitingForStart),
                              int(board->mLevelOver), board->mNumShipsHit, board->mScore);
    for (const auto& [id, dialog] : app.mDialogMap) state += FormatString(", dialog %d", id);
    return state;
}

DemoEnd Record(const Scenario& scenario, const fs::path& root, const fs::path& demo)
{
    RunFolder folder(root);
    DemoGame app;
    StartRun(app, "-record", demo.string());
    ScriptedPlayer player(app, scenario.quickGame);
    uint32_t seen = app.mUpdateCount;
    for (bool done = false; !done && !app.mShutdown;) {
        LoopStep(app, folder);
        if (app.mUpdateCount == seen) continue;
        seen = app.mUpdateCount;
        done = player.Act();
        if (seen % 1000 == 0) std::fprintf(stderr, "%s: update %u, %s\n", scenario.name, seen, State(app).c_str());
    }
    return CaptureEnd(app, folder.DataFolder(), LastFrame(app));
}  // the demo is written as the application goes

// Records one demo and checks its playback; 0 when both ended alike and the demo and its
// expected end are in the folder.
int RecordOne(const Scenario& scenario, const fs::path& work, const fs::path& out)
{
    const fs::path demo = work / (std::string(scenario.name) + ".dmo");
    const std::string recorded = InChild(work / (std::string(scenario.name) + ".recorded"), [&] {
        return FormatEnd(Record(scenario, work / scenario.name, demo));
    });
    if (recorded.rfind("error: ", 0) == 0) {
        std::fprintf(stderr, "%s: %s\n", scenario.name, recorded.c_str());
        return 1;
    }
    // Played back as the test plays it, the end must be the same to the pixel.
    const std::string replayed = InChild(work / (std::string(scenario.name) + ".replayed"), [&] {
        return FormatEnd(Replay(demo, work / (std::string(scenario.name) + "-replay"), nullptr));
    });
    if (replayed != recorded) {
        std::fprintf(stderr, "%s: the playback ended elsewhere.\nrecorded:\n%s\nplayed back:\n%s\n",
                     scenario.name, recorded.c_str(), replayed.c_str());
        return 1;
    }
    // Played back with frames at other times: play must not hang on them. The outcome
    // dialogs' counters run by frames, so the frame under them may differ.
    const auto play = [](const std::string& end) {
        DemoEnd values = ParseEnd(end);
        std::erase_if(values, [](const auto& value) { return value.first == "outcome frame"; });
        return values;
    };
    const std::string paced = InChild(work / (std::string(scenario.name) + ".paced"), [&] {
        return FormatEnd(
            Replay(demo, work / (std::string(scenario.name) + "-paced"), nullptr, kCheckUpdatesPerDraw));
    });
    if (play(paced) != play(recorded)) {
        std::fprintf(stderr, "%s: played back with other frames, the run ended elsewhere.\nrecorded:\n%s\n"
                     "played back:\n%s\n", scenario.name, recorded.c_str(), paced.c_str());
        return 1;
    }
    fs::copy_file(demo, out / demo.filename(), fs::copy_options::overwrite_existing);
    std::ofstream(out / (std::string(scenario.name) + ".end"), std::ios::binary) << recorded;
    std::printf("%s:\n%s\n", scenario.name, recorded.c_str());
    return 0;
}

}  // namespace

// The demos are recorded side by side, each in processes of its own.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder for the demos> [the one demo to record]\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TORVANEL_TEST", "1", 0);
    const fs::path out = fs::absolute(argv[1]);
    fs::create_directories(out);
    const fs::path work = fs::path(TORVANEL_TEST_TMP) / "record-demos";
    fs::create_directories(work);
    std::vector<pid_t> workers;
    for (const Scenario& scenario : kScenarios) {
        if (argc == 3 && scenario.name != std::string(argv[2])) continue;
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            const int result = RecordOne(scenario, work, out);
            std::fflush(nullptr);
            _exit(result);
        }
        workers.push_back(pid);
    }
    int status = workers.empty() ? 2 : 0;
    for (const pid_t pid : workers) {
        int result = 0;
        if (pid < 0 || waitpid(pid, &result, 0) != pid || !WIFEXITED(result) || WEXITSTATUS(result) != 0) status = 1;
    }
    return status;
}
