// Bonuses on a bare board: timers by kind, permanent bonuses, the torpedo kinds that end one
// another, the ship speed and score factors, the counts of bonuses out, and the random drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CRand.h"
#include "board/Board.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"

using namespace Lumo;

namespace {

// Drives Board's bonus bookkeeping directly through ApplyBonus, AddBonus, RemoveBonus,
// ResetBonuses and DropRandomBonus, then reads the mBonus fields, the sea object list and the
// captured debug trace. The BonusBoard fixture points every sea object image slot at one local
// Image and restores those slots and the mission row in its destructor, so each test starts from
// the same global state. MayDrop rewrites that row's allowed-kind flags and Tick stands in for
// game updates. Dropped reseeds the global generator before each drop, so a test can predict the
// chance roll with its own CRand.
constexpr int kRow = 0;
constexpr int kExtraLife = 13;

// A bare board on mission row 0 whose floating pictures stand in bound; a player with
// three lives. The mission row is put back afterwards.
class BonusBoard : public ::testing::Test {
protected:
    // savedRow is the first member declared, so it copies the mission row before MayDrop clears
    // its flags in the body.
    BonusBoard() : savedRow(gMissionTable[kRow])
    {
        // Each global image slot is saved with its old value before it is pointed at picture.
        for (Image** id : gSeaObjectImages) {
            bound.emplace_back(id, *id);
            *id = &picture;
        }
        // The lives count feeds the extra-life rule that the drop tests check.
        app.mProfile = std::make_unique<PlayerProfile>();
        app.mProfile->mLives = 3;
        board.mLevel = kRow;
        board.mMissionType = 0;
        // Starts with no kind allowed, so a test that wants a drop must call MayDrop itself.
        MayDrop({});
    }
    ~BonusBoard() override
    {
        // Runs even after failed expectations, so later tests see the real images and row again.
        for (auto& [id, saved] : bound) *id = saved;
        gMissionTable[kRow] = savedRow;
    }

    void MayDrop(std::initializer_list<int> kinds)
    {
        MissionRow& row = gMissionTable[kRow];
        // All flags are cleared first, so only the listed kinds are allowed.
        std::fill(std::begin(row.mBonusFlags), std::end(row.mBonusFlags), 0);
        for (int kind : kinds) row.mBonusFlags[kind] = 1;
    }

    void Tick(int count)
    {
        // One call per update. A timed bonus of s seconds lasts s*100 of these, for example 30
        // seconds gives 3000.
        for (int i = 0; i < count; ++i) board.UpdateBonusTimers();
    }

    // A seed whose first draw passes the drop chance.
    static uint32_t PassingSeed()
    {
        // Counts up from 1 and returns the first seed whose roll is 900 or less, the same test the
        // drop chance uses.
        uint32_t seed = 1;
        while (CRand(seed).Next() % 1000 > 900) ++seed;
        return seed;
    }

    // The kind a drop put out, or -1.
    int Dropped(uint32_t seed)
    {
        // A drop counts only if the list grew. Then the last sea object is the new bonus and its
        // mType is the kind.
        const size_t before = board.mSeaObjects.size();
        // Reseeding makes the board's first draw match CRand(seed).Next(), which PassingSeed and
        // the chance test compare against.
        gCRand.Seed(seed);
        // The 700, 200 and 4 come back as the object's x, y and layer in the last test.
        board.DropRandomBonus(700, 200, 4);
        return board.mSeaObjects.size() > before ? board.mSeaObjects.back()->mType : -1;
    }

    MissionRow savedRow;
    Image picture;
    std::vector<std::pair<Image**, Image*>> bound;
    GameApp app;
    // Declared after app, so the board is built from a constructed GameApp and destroyed before
    // it.
    Board board{&app};
};

TEST_F(BonusBoard, ATimedBonusLastsItsSecondsInUpdatesAndTheLaserThreeTimesLonger)
{
    struct Case {
        int kind, seconds, updates;
    };
    // The laser gets 30 seconds yet 9000 updates, three times the 3000 of the other 30-second
    // kind.
    const Case cases[] = {{kBonusFastTorpedoes, 30, 3000}, {kBonusLaser, 30, 9000}, {kBonusFastReload, 1, 100},
                          {kBonusDoublePoints, 2, 200}};
    for (const Case& c : cases) {
        board.ResetBonuses();
        board.ApplyBonus(c.kind, c.seconds, 0, 0);
        EXPECT_EQ(board.mBonus.added[c.kind], 1);
        // After updates-1 ticks the bonus is still on, and the next tick ends it, so it lasts
        // exactly that many updates.
        Tick(c.updates - 1);
        EXPECT_TRUE(board.mBonus.active[c.kind]) << c.kind;
        Tick(1);
        EXPECT_FALSE(board.mBonus.active[c.kind]) << c.kind;
        EXPECT_EQ(board.mBonus.timer[c.kind], 0);
        // Its expiry takes it off the count of bonuses out.
        EXPECT_EQ(board.mBonus.added[c.kind], 0);
    }
}

TEST_F(BonusBoard, ABonusForTheWholeMissionNeverRunsOut)
{
    for (int kind : {kBonusTwoTorpedoes, kBonusLaser, kBonusAutofire, kBonusSlowShips}) {
        // A duration of -1 stores the 9999 mark. The 30000 ticks below, far past 9999, still leave
        // each of these on.
        board.ApplyBonus(kind, -1, -1000, -1000);
        EXPECT_EQ(board.mBonus.timer[kind], 9999);
    }
    Tick(30000);
    for (int kind : {kBonusTwoTorpedoes, kBonusLaser, kBonusAutofire, kBonusSlowShips}) {
        EXPECT_TRUE(board.mBonus.active[kind]) << kind;
        EXPECT_EQ(board.mBonus.added[kind], 1);
    }
    // Slow ships still holds the speed factor at half after all those updates.
    EXPECT_FLOAT_EQ(board.mBonus.shipSpeedFactor, 0.5f);
}

TEST_F(BonusBoard, OnlyOneOfTheTorpedoKindsIsEverOn)
{
    const int torpedoKinds[] = {kBonusFastTorpedoes, kBonusHeavyTorpedoes, kBonusPiercing, kBonusRicochet};
    for (int first : torpedoKinds) {
        for (int second : torpedoKinds) {
            // Every ordered pair of distinct torpedo kinds is tried. The later kind keeps its full
            // 3000 updates and the earlier one drops to timer 0.
            if (first == second) continue;
            board.ResetBonuses();
            board.ApplyBonus(kBonusTwoTorpedoes, 30, 0, 0);
            board.ApplyBonus(kBonusAutofire, 30, 0, 0);
            board.ApplyBonus(first, 30, 0, 0);
            board.ApplyBonus(second, 30, 0, 0);
            for (int kind : torpedoKinds) {
                EXPECT_EQ(board.mBonus.active[kind], kind == second) << first << " then " << second;
                EXPECT_EQ(board.mBonus.timer[kind], kind == second ? 3000 : 0);
            }
            // The other kinds are not torpedo kinds and stay.
            EXPECT_TRUE(board.mBonus.active[kBonusTwoTorpedoes]);
            EXPECT_TRUE(board.mBonus.active[kBonusAutofire]);
        }
    }
}

TEST_F(BonusBoard, SlowShipsAndDoublePointsSetTheirFactorsWhileTheyLast)
{
    // Slow ships runs 100 updates and double points 200. After the first 100 ticks only the speed
    // factor is back to 1, and the multiplier falls to 1 after 200.
    board.ApplyBonus(kBonusSlowShips, 1, 0, 0);
    board.ApplyBonus(kBonusDoublePoints, 2, 0, 0);
    EXPECT_FLOAT_EQ(board.mBonus.shipSpeedFactor, 0.5f);
    EXPECT_EQ(board.mBonus.scoreMultiplier, 2);
    Tick(100);
    EXPECT_FLOAT_EQ(board.mBonus.shipSpeedFactor, 1.0f);
    EXPECT_EQ(board.mBonus.scoreMultiplier, 2);
    Tick(100);
    EXPECT_EQ(board.mBonus.scoreMultiplier, 1);
}

TEST_F(BonusBoard, ChestMineAndBlastWaitForTheAreaStepAndCountWhatIsOut)
{
    // Clears captured output, so the trace searched below holds only this test's lines.
    plat::DebugClearCaptured();
    // Chest and mine keep the x and y they are given. Blast and the extra life take no position
    // here.
    board.ApplyBonus(kBonusChest, 30, 300, 210);
    board.ApplyBonus(kBonusMine, 30, 500, 190);
    board.ApplyBonus(kBonusBlast, 30, 0, 0);
    board.ApplyBonus(kExtraLife, 30, 0, 0);
    EXPECT_EQ(std::make_pair(board.mBonus.chestX, board.mBonus.chestY), std::make_pair(300, 210));
    EXPECT_EQ(std::make_pair(board.mBonus.mineX, board.mBonus.mineY), std::make_pair(500, 190));
    EXPECT_EQ(board.mBonus.mineCount, 1);
    EXPECT_EQ(board.mBonus.blastCount, 1);
    EXPECT_EQ(board.mBonus.added[kExtraLife], 1);
    // These kinds are still active after 10000 updates, well past the 3000 their 30 seconds would
    // give.
    Tick(10000);
    for (int kind : {kBonusChest, kBonusMine, kBonusBlast}) EXPECT_TRUE(board.mBonus.active[kind]) << kind;
    // Removing them brings each count back to 0 and writes the matching rem line.
    board.RemoveBonus(kBonusMine);
    board.RemoveBonus(kBonusBlast);
    EXPECT_EQ(board.mBonus.mineCount, 0);
    EXPECT_EQ(board.mBonus.blastCount, 0);
    const std::string trace = plat::DebugCaptured();
    EXPECT_NE(trace.find("*** add bonus [9] count [0]->[1]\n"), std::string::npos);
    EXPECT_NE(trace.find("@@@ rem bonus [9] count [1]->[0]\n"), std::string::npos);
    // A trace line keeps to its buffer of 256.
    EXPECT_EQ(Board::FormatBonusTrace("%s [%d]", std::string(300, 'x').c_str(), 1), std::string(255, 'x'));

    // ResetBonuses clears the flags and the counts out, and puts both factors back to 1.
    board.ResetBonuses();
    EXPECT_FALSE(board.mBonus.active[kBonusChest]);
    EXPECT_EQ(board.mBonus.added[kExtraLife], 0);
    EXPECT_EQ(board.mBonus.scoreMultiplier, 1);
    EXPECT_FLOAT_EQ(board.mBonus.shipSpeedFactor, 1.0f);
}

TEST_F(BonusBoard, ADropHappensInNineHundredAndOneOfAThousandTries)
{
    MayDrop({kBonusTwoTorpedoes});
    int drops = 0;
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
        board.ResetBonuses();
        // The expected result is computed from the same seed: a roll of 0 to 900 out of 0 to 999
        // drops, which is 901 in 1000.
        const bool expected = CRand(seed).Next() % 1000 <= 900;
        const int kind = Dropped(seed);
        EXPECT_EQ(kind >= 0, expected) << seed;
        if (kind >= 0) {
            ++drops;
            EXPECT_EQ(kind, kBonusTwoTorpedoes);
        }
    }
    // Bounds over 2000 seeds catch a chance that is far off in either direction.
    EXPECT_GT(drops, 1500);
    EXPECT_LT(drops, 2000);
}

TEST_F(BonusBoard, NothingDropsAfterTheLevelInABigTargetMissionOrWithElevenOut)
{
    MayDrop({kBonusTwoTorpedoes, kBonusAutofire});
    const uint32_t seed = PassingSeed();
    // Before any drop, the last dropped kind is -1.
    EXPECT_EQ(board.mLastDroppedBonus, -1);
    ASSERT_EQ(Dropped(seed), kBonusTwoTorpedoes);
    board.ResetBonuses();
    board.mLevelOver = true;
    EXPECT_EQ(Dropped(seed), -1);
    EXPECT_EQ(board.mLastDroppedBonus, kBonusTwoTorpedoes);  // a drop that fails keeps the last
    board.mLevelOver = false;
    // Mission type 2 blocks drops even though the level is running.
    board.mMissionType = 2;
    EXPECT_EQ(Dropped(seed), -1);
    board.mMissionType = 0;
    // With eleven bonuses out nothing drops. Removing one chest leaves ten, and the same seed
    // drops again.
    for (int i = 0; i < 11; ++i) board.AddBonus(kBonusChest);
    EXPECT_EQ(Dropped(seed), -1);
    board.RemoveBonus(kBonusChest);
    EXPECT_NE(Dropped(seed), -1);
}

TEST_F(BonusBoard, ADropOffersOnlyAllowedKindsNotAlreadyOut)
{
    const uint32_t seed = PassingSeed();
    MayDrop({kBonusHeavyTorpedoes, kBonusMine});
    // Heavy torpedoes is already out, so the mine is the only allowed kind left. Its drop also
    // raises mineCount, and the second drop finds nothing to offer.
    board.AddBonus(kBonusHeavyTorpedoes);
    EXPECT_EQ(Dropped(seed), kBonusMine);
    EXPECT_EQ(board.mBonus.mineCount, 1);
    EXPECT_EQ(Dropped(seed), -1);
    // Nothing allowed: nothing drops.
    board.ResetBonuses();
    MayDrop({});
    EXPECT_EQ(Dropped(seed), -1);
}

TEST_F(BonusBoard, WithOneLifeLeftTheExtraLifeDropsUnlessTwoAreOut)
{
    MayDrop({kBonusTwoTorpedoes, kBonusAutofire, kBonusSlowShips});
    app.mProfile->mLives = 1;
    // With one life, each of the 200 seeds gives nothing or the extra life, though that kind is
    // not among the allowed ones.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        board.ResetBonuses();
        const int kind = Dropped(seed);
        EXPECT_TRUE(kind == -1 || kind == kExtraLife) << seed;
    }
    board.ResetBonuses();
    // With two extra lives out, a passing seed drops one of the allowed kinds instead.
    board.AddBonus(kExtraLife);
    board.AddBonus(kExtraLife);
    const int kind = Dropped(PassingSeed());
    EXPECT_NE(kind, kExtraLife);
    EXPECT_NE(kind, -1);
    // With three lives it never comes.
    app.mProfile->mLives = 3;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        board.ResetBonuses();
        EXPECT_NE(Dropped(seed), kExtraLife);
    }
}

TEST_F(BonusBoard, ADroppedBonusFloatsWhereItWasDroppedAndALaserRefillsTheCharges)
{
    MayDrop({kBonusLaser});
    // The play counter sets the object's phase: 1777 % 500 = 277.
    board.mPlayCounter = 1777;
    // Auto ammo starts at 3, and the laser drop alone raises it to 20.
    board.SetAutoAmmo(3);
    // Both maxima are 1000, so refilling sets each gauge's target to 1000.
    board.mAmmoGauge->mMaximum = board.mAmmoGauge2->mMaximum = 1000.0f;
    ASSERT_EQ(Dropped(PassingSeed()), kBonusLaser);
    const SeaObject& object = *board.mSeaObjects.back();
    EXPECT_EQ(object.mX, 700);
    EXPECT_EQ(object.mY, 200);
    EXPECT_EQ(object.mLayer, 4);
    EXPECT_EQ(object.mPhase, 1777 % 500);
    EXPECT_EQ(object.mValue, 0);
    EXPECT_EQ(board.mBonus.added[kBonusLaser], 1);
    EXPECT_EQ(board.mLastDroppedBonus, kBonusLaser);
    EXPECT_FALSE(board.mBonus.active[kBonusLaser]);  // it works once picked up
    EXPECT_EQ(board.GetAutoAmmo(), 20);
    // Both charge gauges head for full.
    EXPECT_EQ(board.mAmmoGauge->mTarget, 1000.0f);
    EXPECT_EQ(board.mAmmoGauge2->mTarget, 1000.0f);
}

}  // namespace
