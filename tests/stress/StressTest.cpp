// Missions back to back through the real loop, played by a scripted player with the mouse:
// the menu, the career map or a quick game, the start button, aim and fire, the outcome
// dialog and back. At the menu after each mission the game's own heap, its textures and
// shared images, and the process's resident memory, heap in use, open descriptors and
// threads are read; none may grow past the first mission's reading, and every level start
// pauses ship loading and resumes it exactly once.
// TORVANEL_STRESS_MISSIONS sets the number of missions, TORVANEL_STRESS_TOLERANCE the percent
// of growth allowed in the process's memory (scripts/stress: a hundred missions, 5 percent).
#include "board/Board.h"
#include "board/Map.h"
#include "board/MissionTable.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "catalogue/ResourceIds.h"
#include "game/PlayerProfile.h"
#include "graphics/D3DInterface.h"
#include "graphics/DDImage.h"
#include "graphics/DDInterface.h"
#include "platform/DebugLog.h"
#include "screens/HighScoresDialog.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/MissionFailedDialog.h"
#include "screens/OutcomeDialog.h"
#include "screens/RankDialog.h"
#include "support/BoardFixture.h"
#include "support/OwnHeap.h"
#include "widgets/DialogButton.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace Lumo;

namespace {

namespace fs = std::filesystem;

// Mesa's software rasterizer runs without its threads here. With them, each frame's commands
// are binned into a scene that the threads draw while the next frame is binned into another;
// whenever the main thread gets ahead, the driver makes one more scene (up to 64), and keeps
// every one to the end. A scene that finished is emptied only when it is used again, so the
// ones beyond the first few keep the command blocks of the last frame they held and every
// texture it drew, tens of MB each. How many there are follows how far the threads fell
// behind: on a busy machine the process heap at the menu stepped up by 200 MB after one
// mission and stayed there, with the game's own memory unchanged. Without threads, each
// scene is drawn when flushed and the first is used again.
const bool gRasterizerWithoutThreads = [] { return setenv("LP_NUM_THREADS", "0", 1) == 0; }();

struct ProcessSample {
    long rssKb = 0;
    long heapKb = 0;     // bytes the allocator has handed out and not got back
    long ownHeapKb = 0;  // what the program's own code holds through operator new
    int fds = 0;
    int threads = 0;
    int images = 0;      // the game's shared images
    int textures = 0;    // images the game keeps a texture set for
    long textureKb = 0;  // their texels
};

class StressGame : public headless::HeadlessGame {
public:
    // Textures for every image the game shares now, as a first draw would make them. A ship
    // or a font size first drawn in some mission would otherwise add its texture there, and
    // which ones a mission draws follows how it went, which differs from run to run.
    void TextureEverySharedImage()
    {
        D3DInterface* d3d = GetDisplay()->GetD3D();
        for (auto& [key, slot] : mSharedImages)
            if (slot.mImage) d3d->EnsureImageTexture(slot.mImage);
    }
};

int CountEntries(const char* folder)
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++count;
    }
    return count;
}

ProcessSample SampleProcess()
{
    ProcessSample sample;
    // Free pages the allocator keeps (the renderer's threads each have an arena) go back
    // first, so resident memory follows what is in use.
    malloc_trim(0);
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    sample.rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
    sample.heapKb = long(mallinfo2().uordblks / 1024);
    sample.ownHeapKb = long(headless::OwnHeapBytes() / 1024);
    // The iterator's own descriptor is counted in every sample alike.
    sample.fds = CountEntries("/proc/self/fd");
    sample.threads = CountEntries("/proc/self/task");
    return sample;
}

// How a mission is played and left.
struct MissionPlan {
    bool quick = false;
    int level = 0;              // career missions
    bool staysOnBoard = false;  // leaves by Continue or replay, the menu starting the next mission
};

// Quick games now and then; career missions spread over every campaign, their boats and the
// times of day; every seventh mission goes on from the outcome dialog without the menu.
MissionPlan PlanOf(int mission, int count)
{
    MissionPlan plan;
    plan.quick = mission % 4 == 3;
    plan.level = (mission * 37 + 5) % kCareerMissions;
    // The last leaves by the menu, like the first, so the two readings compare.
    plan.staysOnBoard = !plan.quick && mission % 7 == 2 && mission + 1 < count;
    return plan;
}

int EnvNumber(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value ? std::max(1, std::atoi(value)) : fallback;
}

class StressRun : public headless::BoardRun {
protected:
    // Updates, drawing every `drawEvery`th: drawing in the software renderer costs far
    // more than an update.
    void Tick(headless::HeadlessGame& app, int count = 1, int drawEvery = kDrawEvery)
    {
        for (int i = 0; i < count; ++i) Step(app, 1, ++mUpdates % drawEvery == 0);
    }

    void Press(headless::HeadlessGame& app, Widget* button)
    {
        Click(app, button);
        Step(app);
    }

    static constexpr int kDrawEvery = 10;
    static constexpr int kDrawEveryInPlay = 100;

    // The menu's link once the box has come in and takes clicks.
    bool PressMenuLink(headless::HeadlessGame& app, MenuLink* MenuBox::*link)
    {
        for (int i = 0; i < 500 && app.mMenu; ++i) {
            MenuBox* box = app.mMenu->mMenuBox;
            MenuLink* target = box ? box->*link : nullptr;
            if (target && box->mVisible && !box->mDisabled && !target->mDisabled) {
                Press(app, target);
                return true;
            }
            Tick(app);
        }
        return false;
    }

    // From the menu to the mission's board: the quick game link, or the career link and the
    // map's Play button.
    Board* EnterFromMenu(headless::HeadlessGame& app, const MissionPlan& plan)
    {
        if (!app.mMenu) return nullptr;
        if (plan.quick) {
            if (!PressMenuLink(app, &MenuBox::mQuickGameLink)) return nullptr;
        } else {
            if (!PressMenuLink(app, &MenuBox::mCareerLink)) return nullptr;
            auto* map = dynamic_cast<Map*>(app.FindDialog(Map::kDialogId));
            if (!map) return nullptr;
            Tick(app, 5);
            Press(app, map->mPlayButton);
        }
        return app.mBoard;
    }

    // The start button once the level has loaded.
    bool StartPlay(headless::HeadlessGame& app, Board* board)
    {
        for (int i = 0; i < 50 && board->mLevelNotStarted; ++i) Step(app);
        if (board->mLevelNotStarted) return false;
        Tick(app, 20);
        PressStart(app, board);
        return !board->mWaitingForStart;
    }

    // Aims ahead of the first sailing ship that is not the hospital ship (or sweeps the
    // harbour when none sails) and fires every few updates until an outcome dialog is up.
    // Once the goal is reached the player watches: the board concludes at a frame with no
    // torpedo and no effect left.
    OutcomeDialog* PlayToTheEnd(headless::HeadlessGame& app, Board* board)
    {
        WidgetManager* manager = app.GetWidgetManager();
        for (int i = 0; i < 40000; ++i) {
            if (auto* dialog = dynamic_cast<OutcomeDialog*>(app.FindDialog(OutcomeDialog::kDialogId)))
                return dialog;
            if (board->mLevelOver) {
                Tick(app);
                continue;
            }
            if (i % 6 == 0) {
                int x = 200 + (i * 7) % 880, y = 200;
                for (const auto& ship : board->mShips) {
                    if (ship->state != kShipSailing || ship->hospital) continue;
                    x = int(ship->x) + ship->frameWidth / 2 + int(ship->speed * 80);
                    y = gShipLayers[ship->layer].mY;
                    break;
                }
                manager->MouseMove(x, y);
                manager->MouseDown(x, y, 1);
                manager->MouseUp(x, y, 1);
            }
            Tick(app, 1, kDrawEveryInPlay);
        }
        return nullptr;
    }

    // The outcome dialog's way back: the menu, or on to the board the menu starts itself.
    void Leave(headless::HeadlessGame& app, OutcomeDialog* dialog, const MissionPlan& plan)
    {
        Tick(app, 30);
        int button = HighScoresDialog::kOkButton;
        if (dynamic_cast<RankDialog*>(dialog))
            button = plan.staysOnBoard ? RankDialog::kContinueButton : RankDialog::kMenuButton;
        else if (dynamic_cast<MissionFailedDialog*>(dialog))
            button = plan.staysOnBoard ? MissionFailedDialog::kOkButton : MissionFailedDialog::kMenuButton;
        Press(app, dialog->mButtons[button - 1]);
    }

    // The career's position and lives as the next mission wants them; a promoted player
    // starts over rather than being asked.
    void PrepareProfile(headless::HeadlessGame& app, const MissionPlan& plan)
    {
        PlayerProfile& profile = *app.mProfile;
        profile.mLevel = plan.level;
        profile.mLives = 3;
        if (profile.mRank == kTopRank) profile.mRank = 0;
    }

    int mUpdates = 0;
};

struct MissionReport {
    MissionPlan plan;
    int level = 0;
    bool won = false;
    bool atMenu = false;
    int handshakes = 0;
    ProcessSample sample;
};

void PrintRow(int mission, const MissionReport& r)
{
    std::printf("%4d  %-6s %4d  %-4s %-5s %8ld %8ld %8ld %5d %8ld %6d %4d %4d %4d\n", mission + 1,
                r.plan.quick ? "quick" : "career", r.level, r.won ? "won" : "lost", r.atMenu ? "menu" : "next",
                r.sample.rssKb, r.sample.heapKb, r.sample.ownHeapKb, r.sample.textures, r.sample.textureKb,
                r.sample.images, r.sample.fds, r.sample.threads, r.handshakes);
    std::fflush(stdout);
}

TEST_F(StressRun, MissionsBackToBackLeaveMemoryHandlesAndThreadsWhereTheFirstLeftThem)
{
    const int count = EnvNumber("TORVANEL_STRESS_MISSIONS", 5);
    // Percent of growth allowed in the process's memory: wide for the few missions of the
    // suite; scripts/stress asks for less over a hundred.
    const int tolerance = EnvNumber("TORVANEL_STRESS_TOLERANCE", 15);
    StressGame app;
    ReachMenu(app);
    ASSERT_NE(app.mMenu, nullptr);
    app.TextureEverySharedImage();
    // The debug trace's buffer grows in steps as the missions' traces fill it, up to the
    // sink's limit; filled to the limit once here, it keeps its size from the first reading.
    plat::DebugOutput(std::string(plat::kDebugCaptureLimit, ' '));
    Tick(app, 20);
    std::printf("mission kind  level outcome then  rss(kB) heap(kB)  own(kB)   tex  tex(kB) images  fds thr hand\n");

    std::vector<MissionReport> reports;
    reports.reserve(size_t(count));
    Board* board = nullptr;  // set when the menu has started the mission by itself
    std::optional<MissionPlan> startedByMenu;  // the career mission the menu starts then
    // The count before the mission's board came up.
    int handshakesBefore = app.ShipLoadHandshakes();
    for (int mission = 0; mission < count; ++mission) {
        SCOPED_TRACE(mission + 1);
        MissionReport report;
        report.plan = startedByMenu.value_or(PlanOf(mission, count));
        startedByMenu.reset();
        if (!board) {
            PrepareProfile(app, report.plan);
            board = EnterFromMenu(app, report.plan);
        }
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(StartPlay(app, board));
        report.level = board->mLevel;
        EXPECT_EQ(report.level, report.plan.quick ? kQuickGameLevel : report.plan.level);
        OutcomeDialog* dialog = PlayToTheEnd(app, board);
        ASSERT_NE(dialog, nullptr) << "no end: level over " << board->mLevelOver << ", effects "
                                   << board->mEffects.size() << ", torpedoes " << board->mTorpedoes.size();
        report.won = board->mMissionWon;
        report.handshakes = app.ShipLoadHandshakes() - handshakesBefore;
        EXPECT_EQ(report.handshakes, 1);
        EXPECT_EQ(app.mShipLoadPause, kShipLoadResume);
        handshakesBefore = app.ShipLoadHandshakes();

        // Going on from the dialog: a success's Continue starts the career mission the
        // profile names, set here to the next plan's level; a failure's replay the same one.
        if (report.plan.staysOnBoard) {
            startedByMenu = MissionPlan{false, report.won ? PlanOf(mission + 1, count).level : report.level, false};
            if (report.won) PrepareProfile(app, *startedByMenu);
        }
        Leave(app, dialog, report.plan);
        Tick(app, 5);
        board = app.mBoard;
        report.atMenu = board == nullptr;
        if (report.atMenu) {
            startedByMenu.reset();
            ASSERT_NE(app.mMenu, nullptr);
            Tick(app, 20);
        }
        report.sample = SampleProcess();
        const D3DInterface* d3d = app.GetDisplay()->GetD3D();
        report.sample.images = int(app.SharedImageCount());
        report.sample.textures = int(d3d->TextureImageCount());
        report.sample.textureKb = long(d3d->TextureBytes() / 1024);
        PrintRow(mission, report);
        reports.push_back(report);
    }

    // Each reading at the menu, the mission's groups let go, against the first one. What the
    // game holds comes back exactly: the same shared images and textures, and its own heap
    // but for the top ten and the profile, a few kB. The process's memory (the driver's
    // copies of the textures, its caches, the allocator's pages) stays within the tolerance.
    ASSERT_TRUE(reports.front().atMenu && reports.back().atMenu);
    const ProcessSample& first = reports.front().sample;
    constexpr long kOwnHeapSlackKb = 256;
    for (size_t i = 1; i < reports.size(); ++i) {
        if (!reports[i].atMenu) continue;
        SCOPED_TRACE(testing::Message() << "the menu after mission " << i + 1);
        const ProcessSample& r = reports[i].sample;
        EXPECT_EQ(r.images, first.images) << "shared images were left behind";
        EXPECT_EQ(r.textures, first.textures) << "textures were left behind";
        EXPECT_EQ(r.textureKb, first.textureKb) << "texels were left behind";
        EXPECT_LE(r.ownHeapKb, first.ownHeapKb + kOwnHeapSlackKb) << "the game's own heap grew";
        EXPECT_LE(r.rssKb, first.rssKb + first.rssKb * tolerance / 100) << "resident memory grew";
        EXPECT_LE(r.heapKb, first.heapKb + first.heapKb * tolerance / 100) << "the heap in use grew";
    }
    // Descriptors and threads from the first mission on.
    for (const MissionReport& r : reports) {
        if (!r.atMenu) continue;
        EXPECT_LE(r.sample.fds, reports.front().sample.fds) << "open descriptors grew";
        EXPECT_LE(r.sample.threads, reports.front().sample.threads) << "threads grew";
    }
}

// The catalogue's globals go with the game: a board built afterwards in the same process
// gets no font of the ended game to copy.
TEST_F(StressRun, ABoardBuiltAfterTheGameHasEndedFindsNoResourceOfIt)
{
    {
        headless::HeadlessGame app;
        ReachMenu(app);
        ASSERT_NE(FONT_BUTTON, nullptr);
        ASSERT_NE(IMAGE_BUTTON_LONG, nullptr);
    }
    EXPECT_EQ(FONT_BUTTON, nullptr);
    EXPECT_EQ(IMAGE_BUTTON_LONG, nullptr);
    GameApp bare;
    Board board(&bare);
    EXPECT_EQ(board.mStartButton->mFont, nullptr);
    EXPECT_EQ(board.mStartButton->mButtonImage, nullptr);
}

}  // namespace
