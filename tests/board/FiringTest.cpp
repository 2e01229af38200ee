// Aiming and firing: the sector under the mouse, the launcher's readiness and the gap between
// shots, the torpedo and laser ammunition, what a new torpedo is by the active bonus, the
// paired shot, the launch sounds, and the reload that follows an empty magazine.
#include "board/Board.h"

#include "board/ProgressBar.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "support/BoardFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

using namespace Lumo;

namespace {

// Sound ids SetUp installs in place of the catalogue's three launch sounds; being distinct, they
// let the log in SoundLogApp tell which sound a shot played.
constexpr int kLaunchSound = 501;
constexpr int kLaserSingleSound = 502;
constexpr int kLaserDoubleSound = 503;

// The game application with a record of the sounds the board asked for.
class SoundLogApp : public GameApp {
public:
    // Logs each request instead of playing it, so sounds[i] and positions[i] describe the same
    // request; the last two arguments are not kept.
    void PlaySoundPanned(int soundId, float position, float, bool) override
    {
        sounds.push_back(soundId);
        positions.push_back(position);
    }
    std::vector<int> sounds;
    std::vector<float> positions;
};

// A constructed board, ready to fire along sector 12, with distinct launch sound ids. The
// torpedo paths, the aim path and the sound ids are shared: each test puts them back.
class Firing : public ::testing::Test {
protected:
    // Saves the shared frames, aim path and sound ids before overwriting them, and TearDown writes
    // them back. Sector k's frame runs from (600 + k, 650) to (640 - k, 120). So sector 12, where
    // both launcher and aim point, starts at (612, 650) and ends at (628, 120), the numbers the
    // shot tests check against.
    void SetUp() override
    {
        std::copy(std::begin(gTorpedoFrames), std::end(gTorpedoFrames), savedFrames);
        std::copy(std::begin(gAimPath), std::end(gAimPath), savedPath);
        savedSounds[0] = std::exchange(TORPEDO_LAUNCH_SND, kLaunchSound);
        savedSounds[1] = std::exchange(LASER_SINGLE_SND, kLaserSingleSound);
        savedSounds[2] = std::exchange(LASER_DOUBLE_SND, kLaserDoubleSound);
        for (int k = 0; k < kTorpedoSectors; ++k) gTorpedoFrames[k] = {{600.0f + k, 650.0f}, {640.0f - k, 120.0f}};
        // A clock well past zero keeps the gap sums readable: a shot now with a 450 ms gap sets
        // the next shot time to 10450.
        board.mNow = 10000;
        board.mMagazine = 10;
        board.mReserve = 100;
        // Twenty laser charges; the torpedo magazine holds 10 with 100 more in reserve.
        board.SetAutoAmmo(20);
        board.mLauncherSector = 12;
        board.mAimSector = 12;
    }
    // Restores every global SetUp changed, so the next test starts from the real tables and sound
    // ids.
    void TearDown() override
    {
        std::copy(std::begin(savedFrames), std::end(savedFrames), gTorpedoFrames);
        std::copy(std::begin(savedPath), std::end(savedPath), gAimPath);
        TORPEDO_LAUNCH_SND = savedSounds[0];
        LASER_SINGLE_SND = savedSounds[1];
        LASER_DOUBLE_SND = savedSounds[2];
    }

    // The torpedoes one call of the fire rules launched.
    std::vector<Torpedo*> Fire()
    {
        // After FireTorpedo, the torpedoes at and past this index are the ones this call appended,
        // which tells one shot apart from torpedoes already in flight.
        const size_t before = board.mTorpedoes.size();
        board.FireTorpedo();
        std::vector<Torpedo*> shot;
        for (auto it = std::next(board.mTorpedoes.begin(), before); it != board.mTorpedoes.end(); ++it)
            shot.push_back(it->get());
        return shot;
    }

    // Ready to fire again at once: the gap between shots passed.
    void NextShotDue() { board.mNow = board.mNextShotTime; }

    // app is declared before board because members are built in declaration order, and board takes
    // a pointer to it when it is constructed.
    SoundLogApp app;
    Board board{&app};
    TorpedoFrame savedFrames[kTorpedoSectors];
    AimPathRow savedPath[kTorpedoSectors];
    // In SetUp order: launch, single laser, double laser.
    int savedSounds[3] = {};
};

// Boundary k runs from (200 + 40k, 700) to (100 + 40k, 100): at y 400 it crosses x 150 + 40k,
// at y 100 x 100 + 40k, and sector k lies to its left.
void LayOutBoundaries()
{
    // Only kTorpedoSectors - 1 boundaries are laid out, one between each pair of neighbouring
    // sectors; everything right of the last one is the last sector, 25 in the aim cases.
    for (int k = 0; k + 1 < kTorpedoSectors; ++k) {
        // Boundary 5 runs from (400, 700) to (300, 100), so halfway down, at y 400, it passes x
        // 350.
        gAimPath[k].mBoundaryStart = {200.0f + 40.0f * k, 700.0f};
        gAimPath[k].mBoundaryEnd = {100.0f + 40.0f * k, 100.0f};
    }
}

}  // namespace

// Each point is tried through both MouseMove and MouseDrag, with the aim put back to 12 before
// each, so any other sector can only come from that call. At y 400 boundary 5 sits at x 350, so
// 349 is sector 5 and 351 sector 6; at y 100 it has leaned to x 300.
TEST_F(Firing, TheAimIsTheSectorBetweenTheBoundariesAroundTheMouse)
{
    LayOutBoundaries();
    struct Case {
        int x, y, sector;
    };
    // Boundary 24 crosses y 400 at x 1110, so 1109 is still sector 24 and 1111 sector 25; (1279,
    // 719), beyond the boundaries' start at y 700, also counts as sector 25.
    const Case cases[] = {
        {349, 400, 5},  {351, 400, 6},  // either side of boundary 5 at y 400
        {299, 100, 5},  {301, 100, 6},  // and where it leans over at y 100
        {111, 400, 0},  {0, 400, 0},    // left of boundary 0
        {1109, 400, 24}, {1111, 400, 25}, {1279, 719, 25},
    };
    for (const Case& c : cases) {
        board.mAimSector = 12;
        board.MouseMove(c.x, c.y);
        EXPECT_EQ(board.mAimSector, c.sector) << c.x << "," << c.y;
        EXPECT_EQ(board.mMouseX, c.x);
        EXPECT_EQ(board.mMouseY, c.y);
        board.mAimSector = 12;
        board.MouseDrag(c.x, c.y);
        EXPECT_EQ(board.mAimSector, c.sector) << c.x << "," << c.y << " dragged";
    }
}

TEST_F(Firing, APointOnABoundaryIsInNoSectorAndKeepsTheAim)
{
    LayOutBoundaries();
    // An aim of 3, far from sectors 5 and 6, shows that the call kept the old aim rather than
    // picking a neighbour of the boundary.
    board.mAimSector = 3;
    // Exactly on boundary 5: its side value is 0, neither negative nor positive.
    board.MouseMove(350, 400);
    EXPECT_EQ(board.mAimSector, 3);
    // The mouse position is stored even though the aim stays.
    EXPECT_EQ(board.mMouseX, 350);
    EXPECT_EQ(board.mMouseY, 400);
}

// A laser shot's kind is the torpedo kind for the same bonus plus 5: none gives 0 and 5, fast 1
// and 6, up to ricochet 4 and 9. Fast reload changes nothing about the torpedo itself, which keeps
// the plain kind 0 at speed 1.25.
TEST_F(Firing, ANewTorpedoIsFastHeavyPiercingOrBouncingByTheActiveBonus)
{
    struct Case {
        bool laser;
        int bonus;  // -1 none
        float speed, factor;
        int kind;
    };
    const Case cases[] = {
        {false, -1, 1.25f, 1.0f, 0},
        {false, kBonusFastTorpedoes, 2.2f, 0.6f, 1},
        {false, kBonusHeavyTorpedoes, 0.9f, 2.0f, 2},
        {false, kBonusPiercing, 1.5f, 0.85f, 3},
        {false, kBonusRicochet, 1.5f, 0.85f, 4},
        {false, kBonusFastReload, 1.25f, 1.0f, 0},
        {true, -1, 6.0f, 0.3f, 5},
        {true, kBonusFastTorpedoes, 6.0f, 0.15f, 6},
        {true, kBonusHeavyTorpedoes, 6.0f, 0.6f, 7},
        {true, kBonusPiercing, 4.0f, 0.4f, 8},
        {true, kBonusRicochet, 4.0f, 0.5f, 9},
    };
    for (const Case& c : cases) {
        // Clearing the whole bonus state keeps the previous case's bonus from staying active
        // alongside this one.
        board.mBonus = BonusState{};
        board.mBonus.active[kBonusLaser] = c.laser;
        if (c.bonus >= 0) board.mBonus.active[c.bonus] = true;
        NextShotDue();
        const std::vector<Torpedo*> shot = Fire();
        ASSERT_EQ(shot.size(), 1u) << c.laser << "/" << c.bonus;
        const Torpedo& t = *shot[0];
        EXPECT_EQ(t.speed, c.speed) << c.laser << "/" << c.bonus;
        EXPECT_EQ(t.factor, c.factor) << c.laser << "/" << c.bonus;
        EXPECT_EQ(t.kind, c.kind) << c.laser << "/" << c.bonus;
        EXPECT_EQ(t.laser, c.laser);
        // Every new torpedo starts in the launcher's sector, fully opaque, with no hits, no
        // distance travelled and no bounce yet.
        EXPECT_EQ(t.sector, 12);
        EXPECT_EQ(t.alpha, 255);
        EXPECT_EQ(t.hits, 0);
        EXPECT_EQ(t.travel, 0);
        EXPECT_TRUE(t.alive);
        EXPECT_FALSE(t.bounced);
    }
}

TEST_F(Firing, ATorpedoShotSpendsTheMagazineAndALaserShotTheChargesEachWithItsOwnGap)
{
    // A 450 ms torpedo gap set by hand: the torpedo shot at 10000 moves the next shot to 10450,
    // while the laser shot later moves it on only 100 ms, to 10550.
    board.mMinTimeBetweenTorpedoes = 450;
    std::vector<Torpedo*> shot = Fire();
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(board.mMagazine, 9);
    EXPECT_EQ(board.GetAutoAmmo(), 20);
    EXPECT_EQ(board.mLastShotTime, 10000u);
    EXPECT_EQ(board.mNextShotTime, 10450u);
    EXPECT_EQ(app.sounds, std::vector<int>{kLaunchSound});
    // A shot from sector 12 is logged at pan position 0.
    EXPECT_EQ(app.positions, std::vector<float>{0.0f});
    // The path leaves from the sector's start point, shifted by one of the two tubes.
    const float tube = shot[0]->start.mX - 612.0f;
    EXPECT_TRUE(tube == 0.0f || tube == -10.0f) << tube;
    EXPECT_EQ(shot[0]->start.mY, 650.0f);
    EXPECT_EQ(shot[0]->end.mX, 628.0f + tube);
    EXPECT_EQ(shot[0]->end.mY, 120.0f);
    EXPECT_EQ(shot[0]->pos.mX, shot[0]->start.mX);
    EXPECT_EQ(shot[0]->pos.mY, 650.0f);
    // Depth follows the start height: (650 - 100) / 720 + 0.1, about 0.864.
    EXPECT_FLOAT_EQ(shot[0]->depth, (650.0f - 100.0f) / 720.0f + 0.1f);

    // One millisecond short of the gap nothing leaves.
    board.mNow = 10449;
    EXPECT_TRUE(Fire().empty());
    EXPECT_EQ(board.mMagazine, 9);

    // With the laser on, the shot takes a charge, 20 to 19, and leaves the magazine at 9; both
    // gauges aim at 19 * 50 = 950.
    board.mBonus.active[kBonusLaser] = true;
    board.mNow = 10450;
    shot = Fire();
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(board.mMagazine, 9);
    EXPECT_EQ(board.GetAutoAmmo(), 19);
    EXPECT_EQ(board.mAmmoGauge->mTarget, 19.0f * 50);
    EXPECT_EQ(board.mAmmoGauge2->mTarget, 19.0f * 50);
    EXPECT_EQ(board.mNextShotTime, 10550u);
    EXPECT_EQ(app.sounds.back(), kLaserSingleSound);
    // Neither ammunition ran out, so no reload has started.
    EXPECT_FALSE(board.mReloading);
}

// The second shot starts 10 pixels from the first, with its end moved by the same amount. The
// third returns to the first shot's tube, and each torpedo's id is one more than the one before.
TEST_F(Firing, ConsecutiveShotsAlternateTubesTenPixelsApartAndNumberTheirTorpedoes)
{
    std::vector<Torpedo*> shots;
    for (int i = 0; i < 3; ++i) {
        NextShotDue();
        const std::vector<Torpedo*> shot = Fire();
        ASSERT_EQ(shot.size(), 1u);
        shots.push_back(shot[0]);
    }
    EXPECT_EQ(std::abs(shots[1]->start.mX - shots[0]->start.mX), 10.0f);
    EXPECT_EQ(shots[1]->end.mX - shots[0]->end.mX, shots[1]->start.mX - shots[0]->start.mX);
    EXPECT_EQ(shots[2]->start.mX, shots[0]->start.mX);
    EXPECT_EQ(shots[1]->id, shots[0]->id + 1);
    EXPECT_EQ(shots[2]->id, shots[0]->id + 2);
}

// Each case breaks one condition after the others are put back to passing values: full tint 255,
// no slide offset, gap long passed and 10 in the magazine. None may launch or make a sound. The
// empty magazine comes last, so the reload it starts is still there to check after the loop.
TEST_F(Firing, TheLauncherFiresOnlyWhenShownInPlaceNotReloadingAndPastTheGap)
{
    struct Case {
        const char* what;
        void (*set)(Board&);
    };
    const Case cases[] = {
        {"reloading", [](Board& b) { b.mReloading = true; }},
        {"fading in", [](Board& b) { b.mLauncherTint = 254; }},
        {"sliding in", [](Board& b) { b.mLauncherOffset = 1; }},
        {"inside the gap", [](Board& b) { b.mNextShotTime = b.mNow + 1; }},
        {"empty magazine", [](Board& b) { b.mMagazine = 0; }},
    };
    for (const Case& c : cases) {
        board.mReloading = false;
        board.mLauncherTint = 255;
        board.mLauncherOffset = 0;
        board.mNextShotTime = 0;
        board.mMagazine = 10;
        c.set(board);
        EXPECT_TRUE(Fire().empty()) << c.what;
    }
    EXPECT_TRUE(app.sounds.empty());
    // The empty magazine started the reload: five periods before the first torpedo.
    EXPECT_TRUE(board.mReloading);
    // 10000 + 675: five periods of 135 ms after the refused shot.
    EXPECT_EQ(board.mReloadDue, 10000u + 5 * 135);
}

// Zero charges with the laser on refuse the shot even though the magazine holds 10. They also
// start a laser recharge due one period later, at 10135, rather than five periods as for
// torpedoes.
TEST_F(Firing, ALaserShotWithNoChargeLeftIsRefusedWhateverTheMagazineHolds)
{
    board.mBonus.active[kBonusLaser] = true;
    board.SetAutoAmmo(0);
    EXPECT_TRUE(Fire().empty());
    EXPECT_EQ(board.GetAutoAmmo(), 0);
    EXPECT_EQ(board.mMagazine, 10);
    EXPECT_TRUE(app.sounds.empty());
    // The laser recharges after a single period.
    EXPECT_TRUE(board.mReloading);
    EXPECT_EQ(board.mReloadDue, 10000u + 135);
}

// A paired shot needs two of the active ammunition. One torpedo in the magazine sends one, and
// seven with no charges still send two, since charges do not count for torpedoes. One charge sends
// a single laser with its single sound, and two or more send a pair with the double sound. A pair
// logs only one sound, and a laser pair takes two charges, 20 to 18, even from an empty magazine.
TEST_F(Firing, TwoTorpedoesLeaveOnlyWhenTheModeHasTwoToSpend)
{
    struct Case {
        bool laser;
        int magazine, charges;
        size_t fired;
        int magazineAfter, chargesAfter, sound;
    };
    const Case cases[] = {
        {false, 1, 20, 1, 0, 20, kLaunchSound},     {false, 2, 20, 2, 0, 20, kLaunchSound},
        {false, 7, 0, 2, 5, 0, kLaunchSound},       {true, 10, 1, 1, 10, 0, kLaserSingleSound},
        {true, 10, 2, 2, 10, 0, kLaserDoubleSound}, {true, 0, 20, 2, 0, 18, kLaserDoubleSound},
    };
    for (const Case& c : cases) {
        board.mBonus = BonusState{};
        board.mBonus.active[kBonusTwoTorpedoes] = true;
        board.mBonus.active[kBonusLaser] = c.laser;
        board.mMagazine = c.magazine;
        board.SetAutoAmmo(c.charges);
        // Reset so that a reload left by the previous case's empty magazine or spent charges
        // cannot block this one.
        board.mReloading = false;
        NextShotDue();
        // Cleared so that the single expected id belongs to this shot alone.
        app.sounds.clear();
        EXPECT_EQ(Fire().size(), c.fired) << c.laser << " " << c.magazine << "/" << c.charges;
        EXPECT_EQ(board.mMagazine, c.magazineAfter) << c.laser << " " << c.magazine << "/" << c.charges;
        EXPECT_EQ(board.GetAutoAmmo(), c.chargesAfter) << c.laser << " " << c.magazine << "/" << c.charges;
        EXPECT_EQ(app.sounds, std::vector<int>{c.sound}) << c.laser << " " << c.magazine << "/" << c.charges;
    }
}

// Sector 12 has dx 8 and dy -5. With tube 0 the centre is 612 - 10 = 602, so the first torpedo
// starts at (610, 645) and the second at (594, 655); the ends move the same way from (618, 120).
TEST_F(Firing, APairedShotRunsTwoPathsEitherSideOfTheSectorsPathShiftedLeft)
{
    struct Case {
        int sector;
        float dx, dy;
    };
    const Case cases[] = {{0, 8, -8},   {5, 8, -8},   {6, 8, -7},   {7, 7, -7},   {8, 7, -7},   {9, 8, -6},
                          {10, 8, -5},  {12, 8, -5},  {13, 9, -4},  {14, 9, -4},  {15, 9, -3},  {16, 10, -3},
                          {17, 10, -3}, {18, 10, -2}, {19, 10, -2}, {20, 11, -1}, {21, 11, -1}, {22, 12, 0},
                          {23, 12, 0},  {24, 13, 0},  {25, 14, 0}};
    board.mBonus.active[kBonusTwoTorpedoes] = true;
    // 1 is neither tube offset, so the first case passes, and every later case must use the other
    // tube from the one before.
    float previousTube = 1.0f;
    for (const Case& c : cases) {
        board.mLauncherSector = c.sector;
        // Refilled each case so the pair always has two torpedoes to spend.
        board.mMagazine = 10;
        NextShotDue();
        const std::vector<Torpedo*> shot = Fire();
        ASSERT_EQ(shot.size(), 2u) << c.sector;
        const TorpedoFrame& frame = gTorpedoFrames[c.sector];
        // The tube is what remains of the first start x after taking away the sector's frame x,
        // the pair's offset and the 10 pixel shift.
        const float tube = shot[0]->start.mX - (frame.mStart.mX + c.dx - 10.0f);
        EXPECT_TRUE(tube == 0.0f || tube == -10.0f) << c.sector << ": " << tube;
        EXPECT_NE(tube, previousTube) << c.sector;
        previousTube = tube;
        const float x0 = frame.mStart.mX - 10.0f + tube, x1 = frame.mEnd.mX - 10.0f + tube;
        EXPECT_EQ(shot[0]->start.mX, x0 + c.dx) << c.sector;
        EXPECT_EQ(shot[0]->start.mY, frame.mStart.mY + c.dy) << c.sector;
        EXPECT_EQ(shot[0]->end.mX, x1 + c.dx) << c.sector;
        EXPECT_EQ(shot[0]->end.mY, frame.mEnd.mY + c.dy) << c.sector;
        EXPECT_EQ(shot[1]->start.mX, x0 - c.dx) << c.sector;
        EXPECT_EQ(shot[1]->start.mY, frame.mStart.mY - c.dy) << c.sector;
        EXPECT_EQ(shot[1]->end.mX, x1 - c.dx) << c.sector;
        EXPECT_EQ(shot[1]->end.mY, frame.mEnd.mY - c.dy) << c.sector;
        EXPECT_EQ(shot[1]->id, shot[0]->id + 1);
        EXPECT_EQ(shot[0]->sector, c.sector);
        EXPECT_EQ(shot[1]->sector, c.sector);
    }
}

namespace {

using headless::SoundLogGame;

// Runs a whole game through headless::BoardRun; the helpers turn clicks and clock steps into the
// board's own input and update calls.
class FiringRun : public headless::BoardRun {
protected:
    // A release of the given button over the middle of the board, as the player makes it.
    static void Click(SoundLogGame& app, Board* board, int clickCount = 1)
    {
        // Presses and releases at the board's centre through the widget manager, so the click
        // takes the same route as a player's; the count picks the button, as the caller's loop
        // notes.
        WidgetManager* manager = app.GetWidgetManager();
        const int x = board->mX + board->mWidth / 2, y = board->mY + board->mHeight / 2;
        manager->MouseDown(x, y, clickCount);
        manager->MouseUp(x, y, clickCount);
    }

    // Updates until the gap after the last shot (or the level start) has passed.
    void WaitForShot(SoundLogGame& app, Board* board)
    {
        while (board->mNow < board->mNextShotTime) Step(app, 1, false);
    }

    // Updates alone, `ms` of the virtual clock apart.
    void Tick(SoundLogGame& app, int ms)
    {
        // The clock moves before the update, so the update runs at the new time.
        clock.AdvanceMs(ms);
        app.GuardedUpdateTick();
        app.FlushDeferredDeletes();
    }
};

}  // namespace

// The first click after the gap fires; a second click one Step later lands inside the gap and
// changes nothing. After each wait, a right click, a middle click and a double click then fire
// once each, taking the magazine to 10 - shots.
TEST_F(FiringRun, AClickFiresOnceWithinTheGapAndAnyButtonFiresAfterIt)
{
    SoundLogGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->mMagazine, 10);
    WaitForShot(app, board);
    Click(app, board);
    EXPECT_EQ(board->mMagazine, 9);
    EXPECT_EQ(app.Count(TORPEDO_LAUNCH_SND), 1);
    Step(app);
    Click(app, board);
    EXPECT_EQ(board->mMagazine, 9);
    EXPECT_EQ(app.Count(TORPEDO_LAUNCH_SND), 1);

    int shots = 1;
    for (int clickCount : {-1, 3, 2}) {  // right, middle, a left double click
        WaitForShot(app, board);
        Click(app, board, clickCount);
        ++shots;
        EXPECT_EQ(board->mMagazine, 10 - shots) << clickCount;
        EXPECT_EQ(app.Count(TORPEDO_LAUNCH_SND), shots) << clickCount;
    }
}

// For both modes and sectors 0, 7 and 25, the newest torpedo must use that sector's image and
// wake; each mode logs its one sound per shot, three each.
TEST_F(FiringRun, ANewTorpedoCarriesTheSpritesOfItsSectorAndMode)
{
    SoundLogGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    Image* const torpedoImages[] = {IMAGE_TORPEDO0, IMAGE_TORPEDO7, IMAGE_TORPEDO25};
    Image* const torpedoWakes[] = {IMAGE_TORPEDOW0, IMAGE_TORPEDOW7, IMAGE_TORPEDOW25};
    Image* const laserImages[] = {IMAGE_LASER0, IMAGE_LASER7, IMAGE_LASER25};
    Image* const laserWakes[] = {IMAGE_LASERW0, IMAGE_LASERW7, IMAGE_LASERW25};
    const int sectors[] = {0, 7, 25};
    for (bool laser : {false, true}) {
        board->mBonus.active[kBonusLaser] = laser;
        for (int i = 0; i < 3; ++i) {
            // Setting mNow to the next shot time skips the wait for the gap.
            board->mLauncherSector = board->mAimSector = sectors[i];
            board->mNow = board->mNextShotTime;
            board->FireTorpedo();
            ASSERT_FALSE(board->mTorpedoes.empty());
            const Torpedo& t = *board->mTorpedoes.back();
            Image* const image = laser ? laserImages[i] : torpedoImages[i];
            Image* const wake = laser ? laserWakes[i] : torpedoWakes[i];
            // Guards against a missing resource: two null pointers would match, and the check
            // would prove nothing.
            ASSERT_NE(image, nullptr);
            ASSERT_NE(wake, nullptr);
            EXPECT_EQ(t.image, image) << laser << " " << sectors[i];
            EXPECT_EQ(t.wakeImage, wake) << laser << " " << sectors[i];
        }
    }
    EXPECT_EQ(app.Count(TORPEDO_LAUNCH_SND), 3);
    EXPECT_EQ(app.Count(LASER_SINGLE_SND), 3);
}

// For normal and fast reload, emptying a one-torpedo magazine must bring ten loads, the first
// after five periods and then one per period. That is 675, 810 and so on up to 1890 ms normally,
// or 50, 60 and so on up to 140 ms fast, with ten torpedoes taken from the reserve of 100.
TEST_F(FiringRun, AnEmptyMagazineWaitsFivePeriodsThenLoadsOneTorpedoPerPeriod)
{
    struct Case {
        bool fastReload;
        uint32_t firstWait, period;
    };
    const Case cases[] = {{false, 5 * 135, 135}, {true, 5 * 10, 10}};
    SoundLogGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    for (const Case& c : cases) {
        board->mBonus.active[kBonusFastReload] = c.fastReload;
        // A long timer keeps the bonus from running out during the case.
        board->mBonus.timer[kBonusFastReload] = 9999;
        Tick(app, 5);  // the update picks the reload period
        while (board->mNow < board->mNextShotTime) Tick(app, 5);
        // One torpedo left, so the click empties the magazine and starts the reload at that
        // moment.
        board->mMagazine = 1;
        board->mReserve = 100;
        Click(app, board);
        ASSERT_EQ(board->mMagazine, 0) << c.fastReload;
        ASSERT_TRUE(board->mReloading);
        const uint32_t firedAt = board->mNow;

        // The time of each load, at 5 ms steps (every period is a multiple of 5).
        std::vector<uint32_t> loads;
        // 1000 ticks of 5 ms cover 5000 ms, well past the last normal load at 1890.
        for (int i = 0; i < 1000 && board->mReloading; ++i) {
            const int before = board->mMagazine;
            Tick(app, 5);
            // A change between ticks is one load, timed from the firing moment.
            if (board->mMagazine != before) {
                EXPECT_EQ(board->mMagazine, before + 1);
                loads.push_back(board->mNow - firedAt);
            }
        }
        std::vector<uint32_t> expected;
        for (uint32_t k = 0; k < 10; ++k) expected.push_back(c.firstWait + k * c.period);
        EXPECT_EQ(loads, expected) << c.fastReload;
        EXPECT_FALSE(board->mReloading);
        EXPECT_EQ(board->mMagazine, 10);
        EXPECT_EQ(board->mReserve, 90);
    }
}

// In each blocking state a click must not fire; with the state cleared, the same click must take
// one torpedo. Waiting for the gap first rules the gap out as the reason for a refusal. Autofire
// is then shown firing from a single update with no click.
TEST_F(FiringRun, AReleaseDoesNotFireWhilePausedAfterTheLevelEndOrUnderAutofire)
{
    struct Case {
        const char* what;
        void (*set)(Board&, bool);
    };
    const Case cases[] = {
        {"paused", [](Board& b, bool on) { b.SetGameplayAndAnimationsArePaused(on); }},
        {"level over", [](Board& b, bool on) { b.mLevelOver = on; }},
        {"autofire", [](Board& b, bool on) { b.mBonus.active[kBonusAutofire] = on; }},
    };
    SoundLogGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    for (const Case& c : cases) {
        WaitForShot(app, board);
        c.set(*board, true);
        const int magazine = board->mMagazine;
        Click(app, board);
        EXPECT_EQ(board->mMagazine, magazine) << c.what;
        c.set(*board, false);
        Click(app, board);
        EXPECT_EQ(board->mMagazine, magazine - 1) << c.what << " cleared";
    }
    WaitForShot(app, board);
    // Autofire fires from the update itself.
    board->mBonus.active[kBonusAutofire] = true;
    // A long timer keeps autofire on through the update.
    board->mBonus.timer[kBonusAutofire] = 9999;
    const int magazine = board->mMagazine;
    Step(app, 1, false);
    EXPECT_EQ(board->mMagazine, magazine - 1);
}
