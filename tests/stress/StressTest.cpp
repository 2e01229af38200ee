// Missions back to back through the real loop, played by a scripted player with the mouse:
// the menu, the career map or a quick game, the start button, aim and fire, the outcome
// dialog and back. After each mission the process's resident memory, heap in use, open
// descriptors and threads are read; none may grow over the run beyond the textures of images
// that stay loaded, and every level start pauses ship loading and resumes it exactly once.
// TORVANEL_STRESS_MISSIONS sets the number of missions, TORVANEL_STRESS_TOLERANCE the percent
// of memory growth allowed (scripts/stress: a hundred missions, 5 percent).
#include "board/Board.h"
#include "board/Map.h"
#include "board/MissionTable.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "catalogue/ResourceIds.h"
#include "game/PlayerProfile.h"
#include "graphics/MemoryImage.h"
#include "screens/HighScoresDialog.h"
#include "screens/Menu.h"
#include "screens/MenuBox.h"
#include "screens/MenuLink.h"
#include "screens/MissionFailedDialog.h"
#include "screens/OutcomeDialog.h"
#include "screens/RankDialog.h"
#include "support/BoardFixture.h"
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

struct ProcessSample {
    long rssKb = 0;
    long heapKb = 0;  // bytes the allocator has handed out and not got back
    int fds = 0;
    int threads = 0;
    int images = 0;      // the game's shared images
    long textureKb = 0;  // texels of the catalogue's images that have been drawn
};

// What drawing has made of the images the catalogue points at: their textures stay as long
// as the images, so a mission that draws a ship type for the first time adds its texels.
long CatalogueTextureKb()
{
    long bytes = 0;
    for (const ResourceGroup& group : ResourceGroups())
        for (const ResourceEntry& entry : group.mEntries) {
            auto* image = entry.mImage ? dynamic_cast<MemoryImage*>(*entry.mImage) : nullptr;
            if (image && image->mTextureSet) bytes += long(image->GetWidth()) * image->GetHeight() * 4;
        }
    return bytes / 1024;
}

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
    std::printf("%4d  %-6s %4d  %-4s %-5s %8ld %8ld %8ld %6d %4d %4d %4d\n", mission + 1,
                r.plan.quick ? "quick" : "career", r.level, r.won ? "won" : "lost", r.atMenu ? "menu" : "next",
                r.sample.rssKb, r.sample.heapKb, r.sample.textureKb, r.sample.images, r.sample.fds, r.sample.threads,
                r.handshakes);
    std::fflush(stdout);
}

TEST_F(StressRun, MissionsBackToBackLeaveMemoryHandlesAndThreadsWhereTheFirstLeftThem)
{
    const int count = EnvNumber("TORVANEL_STRESS_MISSIONS", 5);
    // Percent of growth allowed: wide for the few missions of the suite, whose first ones
    // still fill the renderer's caches; scripts/stress asks for less over a hundred.
    const int tolerance = EnvNumber("TORVANEL_STRESS_TOLERANCE", 15);
    headless::HeadlessGame app;
    ReachMenu(app);
    ASSERT_NE(app.mMenu, nullptr);
    std::printf("mission kind  level outcome then  rss(kB) heap(kB)  tex(kB) images  fds thr hand\n");

    std::vector<MissionReport> reports;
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
        report.sample.images = int(app.SharedImageCount());
        report.sample.textureKb = CatalogueTextureKb();
        PrintRow(mission, report);
        reports.push_back(report);
    }

    // The readings at the menu, the mission's groups let go, compare: the last against one a
    // quarter of the way, when the software renderer has filled its caches, within the
    // tolerance. What may come on top are the textures of images that stay loaded (the
    // ships) drawn for the first time since: each texel is held again by the texture
    // pieces, padded to their sizes, and by the renderer, up to four times over.
    ASSERT_TRUE(reports.front().atMenu && reports.back().atMenu);
    size_t base = size_t(count) / 4;
    while (!reports[base].atMenu) ++base;
    std::printf("compared: mission %zu and mission %d\n", base + 1, count);
    const ProcessSample& first = reports[base].sample;
    const ProcessSample& last = reports.back().sample;
    const long newTextures = 4 * std::max(0L, last.textureKb - first.textureKb);
    EXPECT_LE(last.rssKb, first.rssKb + first.rssKb * tolerance / 100 + newTextures)
        << "resident memory grew over the missions";
    EXPECT_LE(last.heapKb, first.heapKb + first.heapKb * tolerance / 100 + newTextures)
        << "the heap in use grew over the missions";
    EXPECT_EQ(last.images, first.images) << "shared images were left behind";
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
