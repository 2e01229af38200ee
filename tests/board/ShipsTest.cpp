// Ships on a bare board: creation from a ship row (the hospital ship, big targets, rows whose
// group is not loaded), the generator, the escorts and targets of the scripted missions,
// sinking one ship and several at once, the foam; and the generator in a running quick game.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/CRand.h"
#include "board/Board.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Image.h"
#include "support/BoardFixture.h"

using namespace Lumo;
using headless::BoardRun;

namespace {

constexpr int kRow = 0;           // the mission row the board plays
constexpr int kDestroyer = 14;    // layers 1 and 2
constexpr int kTrader = 6;        // layers 5 and 6
constexpr int kBattleship = 18;   // layers 9 and 10
constexpr uint32_t kStart = 50000;

// A bare board on mission row 0 whose ship and sea-object pictures all stand in bound, so
// every ship group counts as loaded; the tables it changes are put back afterwards.
class ShipsBoard : public ::testing::Test {
protected:
    ShipsBoard() : savedRow(gMissionTable[kRow])
    {
        picture.mWidth = 240;
        picture.mHeight = 90;
        picture.mNumCols = 2;
        for (const ShipTypeRow& type : gShipTypeTable)
            for (int f = 0; f < type.mFrameCount; ++f) Bind(type.mFrames[f]);
        for (Image** id : gSeaObjectImages) Bind(id);
        for (const ShipLayer& layer : gShipLayers) savedSpeeds.push_back(layer.mSpeedFactor);

        MissionRow& row = gMissionTable[kRow];
        row.mShipSpeed = 2.0f;
        row.mBaseShips = 3;
        board.mLevel = kRow;
        board.mMissionType = 0;
        board.mNow = kStart;
        board.mMaxShipsOnScreen = 3;
        std::fill(std::begin(board.mLayerEnabled), std::end(board.mLayerEnabled), true);
        app.mShipsLoaded = kShipGroupCount;
        gCRand.Seed(1);
    }
    ~ShipsBoard() override
    {
        for (auto it = bound.rbegin(); it != bound.rend(); ++it) *it->first = it->second;
        for (int layer = 0; layer < kShipLayerCount; ++layer) gShipLayers[layer].mSpeedFactor = savedSpeeds[layer];
        gMissionTable[kRow] = savedRow;
    }

    void Bind(Image** id)
    {
        if (!id) return;
        bound.emplace_back(id, *id);
        *id = &picture;
    }

    void Allow(std::initializer_list<int> rows)
    {
        std::fill(std::begin(board.mAllowedShips), std::end(board.mAllowedShips), 0);
        for (int row : rows) board.mAllowedShips[row] = 1;
    }

    Ship* Create(int side, int layer, int row, float speed = 1.0f, float hitPoints = 0.0f)
    {
        const size_t before = board.mShips.size();
        board.CreateShip(0, side, layer, row, speed, hitPoints);
        return board.mShips.size() > before ? board.mShips.back().get() : nullptr;
    }

    void ClearShips()
    {
        while (!board.mShips.empty()) board.RemoveShip(board.mShips.begin());
    }

    // One game step of the sinking as the update runs it: the frame counter, UpdateShips,
    // then 10 ms of time.
    void SinkStep()
    {
        ++board.mFrameCounter;
        board.UpdateShips();
        board.mNow += 10;
    }

    MissionRow savedRow;
    Image picture;
    std::vector<std::pair<Image**, Image*>> bound;
    std::vector<float> savedSpeeds;
    GameApp app;
    Board board{&app};
};

TEST_F(ShipsBoard, ANewShipEntersFromItsSideWithItsRowsPicturesAndFigures)
{
    const ShipTypeRow& destroyer = gShipTypeTable[kDestroyer];
    Ship* left = Create(0, 1, kDestroyer, 1.5f);
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->x, 1280.0f);
    EXPECT_FLOAT_EQ(left->speed, -1.5f * 2.0f);
    EXPECT_EQ(left->frameWidth, 120);
    EXPECT_EQ(left->layer, 1);
    EXPECT_EQ(left->depth, gShipLayers[1].mNumber);
    EXPECT_EQ(gShipLayers[1].mOccupant, left);
    EXPECT_FLOAT_EQ(left->hitPoints, destroyer.mHitPoints);
    EXPECT_EQ(left->hullHeight, int(destroyer.mHeight / 1.5));
    EXPECT_EQ(left->frameCount, destroyer.mFrameCount);
    EXPECT_EQ(left->frames[destroyer.mFrameCount - 1], &picture);
    EXPECT_EQ(left->offsets[3].mX, destroyer.mOffsets[6]);
    EXPECT_EQ(left->offsets[3].mY, destroyer.mOffsets[7]);
    EXPECT_EQ(left->typeRow, kDestroyer);
    EXPECT_EQ(left->state, kShipSailing);
    EXPECT_EQ(left->alpha, 255);
    EXPECT_FALSE(left->hospital);
    EXPECT_FALSE(left->bigTarget);

    Ship* right = Create(1, 5, kTrader, 1.0f, 2.5f);
    ASSERT_NE(right, nullptr);
    EXPECT_FLOAT_EQ(right->x, -120.0f);
    EXPECT_FLOAT_EQ(right->speed, 2.0f);
    EXPECT_FLOAT_EQ(right->hitPoints, 2.5f);
    EXPECT_FLOAT_EQ(right->maxHitPoints, gShipTypeTable[kTrader].mHitPoints);
    EXPECT_EQ(right->kind, 3);
    EXPECT_NE(right->id, 0);
    EXPECT_NE(right->id, left->id);
    EXPECT_EQ(board.FindShip(right->id), right);
}

TEST_F(ShipsBoard, AShipWhoseGroupIsNotLoadedIsNotCreatedAndHoldsNothing)
{
    *gShipTypeTable[kBattleship].mFrames[0] = nullptr;
    board.mMissionType = 1;
    EXPECT_EQ(Create(0, 9, kBattleship), nullptr);
    EXPECT_TRUE(board.mShips.empty());
    EXPECT_EQ(gShipLayers[9].mOccupant, nullptr);
    // Nor is a hospital ship on record that nobody can see.
    EXPECT_FALSE(board.mHospitalShipOnScreen);
    Ship* hospital = Create(0, 9, kDestroyer);
    ASSERT_NE(hospital, nullptr);
    EXPECT_TRUE(hospital->hospital);
    // Both creations count, the one that placed nothing too, and so do those asked for on a
    // layer or a ship row that does not exist.
    EXPECT_EQ(board.mShipsCreated, 2);
    for (const auto& [layer, row] : {std::pair{-1, kDestroyer}, {12, kDestroyer}, {3, -1}, {3, kShipTypeRows}}) {
        EXPECT_EQ(Create(0, layer, row), nullptr);
    }
    EXPECT_EQ(board.mShipsCreated, 6);
    EXPECT_EQ(board.mShips.size(), 1u);
}

TEST_F(ShipsBoard, TheHospitalShipIsTheFirstOnLayersEightToTenOfAHospitalMission)
{
    struct Case {
        int missionType, layer;
        bool alreadyPresent, hospital;
    };
    const Case cases[] = {
        {1, 8, false, true}, {1, 10, false, true}, {1, 7, false, false},
        {1, 11, false, false}, {0, 9, false, false}, {1, 9, true, false},
    };
    for (const Case& c : cases) {
        ClearShips();
        board.mMissionType = c.missionType;
        board.mHospitalShipOnScreen = c.alreadyPresent;
        Ship* ship = Create(0, c.layer, kDestroyer, 1.0f, 0.5f);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->hospital, c.hospital) << c.missionType << " " << c.layer;
        EXPECT_FLOAT_EQ(ship->hitPoints, c.hospital ? 0.001f : 0.5f);
        EXPECT_EQ(board.mHospitalShipOnScreen, c.alreadyPresent || c.hospital);
    }

    // One at a time; once it has left, the next ship on those layers takes its place.
    ClearShips();
    board.mHospitalShipOnScreen = false;
    board.mMissionType = 1;
    Ship* first = Create(0, 8, kDestroyer);
    Ship* second = Create(0, 9, kDestroyer);
    EXPECT_TRUE(first->hospital);
    EXPECT_FALSE(second->hospital);
    board.RemoveShip(board.mShips.begin());
    EXPECT_FALSE(board.mHospitalShipOnScreen);
    EXPECT_EQ(gShipLayers[8].mOccupant, nullptr);
    EXPECT_TRUE(Create(0, 10, kDestroyer)->hospital);
}

TEST_F(ShipsBoard, ABigTargetLiesStillAtARandomPlaceClearOfTheEdges)
{
    ShipTypeRow target = gShipTypeTable[kBattleship];
    target.mKind = 1;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        ClearShips();
        CRand expected(seed);
        gCRand.Seed(seed);
        board.CreateShipOfType(target, kBattleship, 1, 9, 1.0f, 0.0f);
        ASSERT_EQ(board.mShips.size(), 1u);
        const Ship& ship = *board.mShips.back();
        EXPECT_TRUE(ship.bigTarget);
        EXPECT_FLOAT_EQ(ship.speed, 0.0f);
        EXPECT_EQ(ship.alpha, 0);
        EXPECT_EQ(ship.x, float(expected.Next() % (1280 - 160 - 240) + 80));
        EXPECT_GE(ship.x, 80.0f);
        EXPECT_LE(ship.x + 240.0f, 1280.0f - 80.0f);
    }
}

TEST_F(ShipsBoard, TheGeneratorSendsAShipAtOnceWhenNoneSailsAndThenKeepsToItsTime)
{
    Allow({kDestroyer});
    board.mNextShipTime = kStart + 5000;
    board.GenerateShips();
    ASSERT_EQ(board.mShips.size(), 1u);
    const Ship& first = *board.mShips.front();
    EXPECT_EQ(first.typeRow, kDestroyer);
    EXPECT_TRUE(first.layer == 0 || first.layer == 1);
    EXPECT_FLOAT_EQ(std::abs(first.speed), 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(board.mSpeedFactor, 0.5f + 0.005f);
    // The next one is due a second and up to half a second later.
    EXPECT_GE(board.mNextShipTime, kStart + 1000);
    EXPECT_LT(board.mNextShipTime, kStart + 1500);

    const uint32_t due = board.mNextShipTime;
    board.mNow = due - 10;
    board.GenerateShips();
    EXPECT_EQ(board.mShips.size(), 1u);
    board.mNow = due;
    board.GenerateShips();
    ASSERT_EQ(board.mShips.size(), 2u);
    // The second takes the other layer of the row.
    EXPECT_EQ(board.mShips.back()->layer, 1 - first.layer);
    EXPECT_FLOAT_EQ(board.mSpeedFactor, 0.5f + 0.005f + 0.005f);

    // Both layers taken: the row cannot go anywhere, and the due time stays.
    board.mNow = board.mNextShipTime;
    const uint32_t stillDue = board.mNextShipTime;
    board.GenerateShips();
    EXPECT_EQ(board.mShips.size(), 2u);
    EXPECT_EQ(board.mNextShipTime, stillDue);

    // A ship that has sunk frees its layer at once.
    Ship* sunk = board.mShips.front().get();
    const int freed = sunk->layer;
    sunk->state = kShipSinking;
    sunk->sinkStage = kSinkResumed;
    sunk->sinkFrame = sunk->frameCount - 1;
    board.mPlayCounter = 0;
    board.UpdateShips();
    board.GenerateShips();
    ASSERT_EQ(board.mShips.size(), 2u);
    EXPECT_EQ(board.mShips.back()->layer, freed);
}

TEST_F(ShipsBoard, ADueTimeFarAheadHasWrappedAndCountsAsDue)
{
    Allow({kDestroyer});
    ASSERT_NE(Create(0, 0, kDestroyer), nullptr);
    board.mNextShipTime = kStart + 9000;
    board.GenerateShips();
    EXPECT_EQ(board.mShips.size(), 1u);
    board.mNextShipTime = kStart + 10001;
    board.GenerateShips();
    EXPECT_EQ(board.mShips.size(), 2u);
}

TEST_F(ShipsBoard, TheGeneratorNeverPicksARowWhoseGroupIsNotLoadedYet)
{
    Allow({kDestroyer, kBattleship});
    auto rowsSent = [&](int loaded) {
        app.mShipsLoaded = loaded;
        std::vector<int> rows;
        for (int i = 0; i < 60; ++i) {
            ClearShips();
            board.GenerateShips();
            for (const auto& ship : board.mShips) rows.push_back(ship->typeRow);
        }
        return rows;
    };
    const std::vector<int> early = rowsSent(kDestroyer + 1);
    EXPECT_EQ(early.size(), 60u);
    EXPECT_TRUE(std::all_of(early.begin(), early.end(), [](int row) { return row == kDestroyer; }));
    const std::vector<int> all = rowsSent(kShipGroupCount);
    EXPECT_NE(std::find(all.begin(), all.end(), kBattleship), all.end());
    EXPECT_TRUE(rowsSent(0).empty());
}

TEST_F(ShipsBoard, TheGeneratorPlacesShipsOnlyOnFreeEnabledLayersOfTheirRow)
{
    Allow({kDestroyer});
    struct Case {
        bool occupy0, disable1;
        int wantLayer;  // -1: no ship
    };
    const Case cases[] = {{false, true, 0}, {true, false, 1}, {true, true, -1}};
    for (const Case& c : cases) {
        for (int i = 0; i < 20; ++i) {
            ClearShips();
            std::fill(std::begin(board.mLayerEnabled), std::end(board.mLayerEnabled), true);
            board.mLayerEnabled[1] = !c.disable1;
            Ship blocker;
            gShipLayers[0].mOccupant = c.occupy0 ? &blocker : nullptr;
            board.GenerateShips();
            gShipLayers[0].mOccupant = nullptr;
            if (c.wantLayer < 0) {
                EXPECT_TRUE(board.mShips.empty());
            } else {
                ASSERT_EQ(board.mShips.size(), 1u);
                EXPECT_EQ(board.mShips.front()->layer, c.wantLayer);
            }
        }
    }
}

TEST_F(ShipsBoard, TheGeneratorRestsInScriptedMissionsDuringAFlashAndWhenSwitchedOff)
{
    Allow({kDestroyer});
    struct Case {
        int missionType, flash, generate;
        bool onlyAnims, sends;
    };
    const Case cases[] = {
        {0, -1, 1, false, true}, {2, -1, 1, false, false}, {7, -1, 1, false, false}, {9, -1, 1, false, false},
        {0, 20, 1, false, false}, {0, -1, 0, false, false}, {0, -1, 1, true, false},
    };
    for (const Case& c : cases) {
        ClearShips();
        board.mMissionType = c.missionType;
        board.mFlashLevel = c.flash;
        board.mGenerateShips = c.generate;
        board.mOnlyAnimsRunAsDialogActive = c.onlyAnims;
        board.GenerateShips();
        EXPECT_EQ(board.mShips.size(), c.sends ? 1u : 0u) << c.missionType << " " << c.flash << " " << c.generate;
    }
}

TEST_F(ShipsBoard, EverySunkShipAllowsOneMoreAtATime)
{
    board.mNumShipsHit = 4;
    board.UpdateShipLimit();
    EXPECT_EQ(board.mMaxShipsOnScreen, 3 + 4);
}

TEST_F(ShipsBoard, BlockadeEscortsComeInTurnsOfThreeOnTheNearLayers)
{
    board.mMissionType = 9;
    struct Expect {
        int layer, side, interval;
    };
    const Expect turns[] = {{1, 1, 78}, {2, 0, 78}, {3, 1, 78}, {1, 1, 81}};
    int countdown = 75;
    for (const Expect& turn : turns) {
        board.SpawnTargets();
        const size_t before = board.mShips.size();
        board.mSpawnDue = true;
        board.SpawnTargets();
        ASSERT_EQ(board.mShips.size(), before + 1);
        const Ship& escort = *board.mShips.back();
        EXPECT_EQ(escort.layer, turn.layer);
        EXPECT_EQ(escort.side, turn.side);
        EXPECT_GE(escort.typeRow, 14);
        EXPECT_LE(escort.typeRow, 17);
        EXPECT_FLOAT_EQ(escort.hitPoints, 1.0f);
        EXPECT_EQ(board.mSpawnCountdown, countdown);
        EXPECT_EQ(board.mSpawnInterval, turn.interval);
        EXPECT_FALSE(board.mSpawnDue);
        countdown = turn.interval;
    }
}

TEST_F(ShipsBoard, TheBigTargetMissionKeepsOneBigShipOnLayerNineFromAlternatingSides)
{
    board.mMissionType = 2;
    gMissionTable[kRow].mTargetShipRow = kBattleship;
    board.SpawnTargets();
    ASSERT_EQ(board.mShips.size(), 1u);
    EXPECT_EQ(board.mShips.back()->layer, 9);
    EXPECT_EQ(board.mShips.back()->side, 1);
    EXPECT_EQ(board.mShips.back()->typeRow, kBattleship);
    EXPECT_TRUE(board.mTargetShipPresent);
    board.SpawnTargets();
    EXPECT_EQ(board.mShips.size(), 1u);

    // Gone off the screen: the next one comes from the other side.
    ClearShips();
    board.mTargetShipPresent = false;
    board.SpawnTargets();
    ASSERT_EQ(board.mShips.size(), 1u);
    EXPECT_EQ(board.mShips.back()->side, 0);
    // Its escorts come as in a blockade.
    board.mSpawnDue = true;
    board.SpawnTargets();
    ASSERT_EQ(board.mShips.size(), 2u);
    EXPECT_EQ(board.mShips.back()->layer, 1);
}

TEST_F(ShipsBoard, TargetPracticeSetsItsFloatingTargetsOutOnce)
{
    board.mMissionType = 7;
    board.mPlayCounter = 1234;
    SeaObjectSpawnRow rows[10];
    gCRand.Seed(9);
    board.BuildSeaObjectTable(rows);
    size_t count = 0;
    for (const SeaObjectSpawnRow& row : rows) count += size_t(row.mCount);
    ASSERT_GT(count, 0u);

    gCRand.Seed(9);
    board.SpawnTargets();
    ASSERT_EQ(board.mSeaObjects.size(), count);
    auto object = board.mSeaObjects.begin();
    for (int k = 0; k < 10; ++k) {
        for (int j = 0; j < rows[k].mCount; ++j, ++object) {
            EXPECT_EQ((*object)->mType, rows[k].mKind);
            EXPECT_EQ((*object)->mY, gShipLayers[k].mY);
            EXPECT_EQ((*object)->mLayer, rows[k].mLayer);
            EXPECT_EQ((*object)->mValue, rows[k].mValue);
            EXPECT_EQ((*object)->mPhase, 1234 % 500);
        }
    }
    board.SpawnTargets();
    EXPECT_EQ(board.mSeaObjects.size(), count);
    EXPECT_TRUE(board.mShips.empty());
}

TEST_F(ShipsBoard, ASinkingShipGoesDownToSevenPausesASecondThenSinksAndLeaves)
{
    // Steps counted from 1, the frame counter equal to the step, the board time at step k
    // 50000 + 10 (k - 1). A frame every `rate` steps reaches 7 at step 7 x rate; the pause
    // holds until that time + 1000 ms, and frame 8 comes at the first step of the rate on
    // or after it; then one frame every `rate` steps to the last.
    struct Case {
        int rate, seven, eight;
    };
    const Case cases[] = {
        {1, 7, 107},   // 7 at 50060, held to 51060 (step 107)
        {4, 28, 128},  // 7 at 50270, held to 51270 (step 128, a step of the rate)
        {6, 42, 144},  // 7 at 50410, held to 51410 (step 142), the next step of the rate 144
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ClearShips();
        board.mShipSinkFps = c.rate;
        board.mFrameCounter = 0;
        board.mNow = kStart;
        Ship* ship = Create(0, 4, kDestroyer);
        ASSERT_NE(ship, nullptr);
        const int frames = ship->frameCount;
        ASSERT_GT(frames, 8);
        ship->state = kShipSinking;

        std::vector<int> seen = {0};  // sink frame after each step; seen[k] after step k
        const int id = ship->id;      // the ship is gone once it has sunk
        while (seen.size() < 2000) {
            SinkStep();
            if (!board.FindShip(id)) break;
            seen.push_back(ship->sinkFrame);
            EXPECT_EQ(ship->alpha, std::max(255 - 50 * ship->sinkFrame, 0));
        }
        ASSERT_GT(int(seen.size()), c.eight);
        EXPECT_EQ(seen[c.rate], 1);
        EXPECT_EQ(seen[c.rate - 1], 0);
        EXPECT_EQ(seen[c.seven - 1], 6);
        EXPECT_EQ(seen[c.seven], 7);
        EXPECT_EQ(seen[c.eight - 1], 7);
        EXPECT_EQ(seen[c.eight], 8);
        // It leaves on the step that reaches the frame count.
        EXPECT_EQ(int(seen.size()), c.eight + c.rate * (frames - 8));
        EXPECT_EQ(gShipLayers[4].mOccupant, nullptr);
    }
}

TEST_F(ShipsBoard, ShipsSinkingTogetherEachKeepTheirOwnPause)
{
    Ship* first = Create(0, 4, kDestroyer);
    Ship* second = Create(0, 6, kDestroyer);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(board.mShipSinkFps, 6);
    const int frames = first->frameCount;
    const int firstId = first->id, secondId = second->id;
    first->state = kShipSinking;
    int firstGone = -1, secondGone = -1;
    for (int step = 1; step < 2000 && (firstGone < 0 || secondGone < 0); ++step) {
        // The second starts while the first is going down: its frames come at steps 48 to
        // 84 (at 50830 ms), so it holds until step 184 and goes on at 186, while the first
        // (at 7 from step 42) went on at 144.
        if (step == 46) second->state = kShipSinking;
        SinkStep();
        const int after = board.FindShip(secondId) ? second->sinkFrame : -1;
        if (step == 84 || step == 185) {
            EXPECT_EQ(after, 7) << step;
        }
        if (step == 186) {
            EXPECT_EQ(after, 8);
        }
        if (step == 144) {
            EXPECT_EQ(first->sinkFrame, 8);
        }
        if (firstGone < 0 && !board.FindShip(firstId)) firstGone = step;
        if (secondGone < 0 && !board.FindShip(secondId)) secondGone = step;
    }
    EXPECT_EQ(firstGone, 144 + 6 * (frames - 8));
    EXPECT_EQ(secondGone, 186 + 6 * (frames - 8));
    EXPECT_EQ(gShipLayers[4].mOccupant, nullptr);
    EXPECT_EQ(gShipLayers[6].mOccupant, nullptr);
}

TEST_F(ShipsBoard, AShipThatHasSunkTriesABonusDropFromTenThousandPoints)
{
    struct Case {
        int points, after;
    };
    for (const Case& c : {Case{9999, 9999}, Case{10000, 0}, Case{25000, 0}}) {
        ClearShips();
        Ship* ship = Create(0, 3, kDestroyer);
        ship->state = kShipSinking;
        ship->sinkStage = kSinkResumed;
        ship->sinkFrame = ship->frameCount - 1;
        board.mFrameCounter = 0;  // a step of every rate
        board.mBonusPoints = c.points;
        board.UpdateShips();
        EXPECT_TRUE(board.mShips.empty());
        EXPECT_EQ(board.mBonusPoints, c.after) << c.points;
    }
}

TEST_F(ShipsBoard, TheSinkingUpdateLeavesBigTargetsAndTheHospitalShipAlone)
{
    struct Case {
        const char* what;
        bool bigTarget, hospital;
        int sinkFrame;  // after 12 steps at the rate of 6
        bool hospitalHit;
    };
    const Case cases[] = {
        {"a cruiser", false, false, 2, false},
        {"a big target", true, false, 0, false},
        {"the hospital ship", false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearShips();
        board.mHospitalShipHit = false;
        board.mFrameCounter = 0;
        Ship* ship = Create(0, 8, kDestroyer);
        ASSERT_NE(ship, nullptr);
        ship->bigTarget = c.bigTarget;
        ship->hospital = c.hospital;
        ship->state = kShipSinking;
        for (int i = 0; i < 12; ++i) SinkStep();
        EXPECT_EQ(ship->sinkFrame, c.sinkFrame);
        EXPECT_EQ(ship->alpha, 255 - 50 * c.sinkFrame);
        EXPECT_EQ(board.mHospitalShipHit, c.hospitalHit);
        EXPECT_EQ(gShipLayers[8].mOccupant, ship);
    }
}

TEST_F(ShipsBoard, AHospitalMissionScoresARowReachingLayerThirteenAt950)
{
    // Only row kDestroyer may sail, on layers 12 and 13; layer 12 is the last with a slot.
    // No row of the table reaches layer 13, so one is moved there for the test (the table
    // is built at start-up, in writable memory).
    ShipTypeRow& row = const_cast<ShipTypeRow&>(gShipTypeTable[kDestroyer]);
    struct Restore {
        ShipTypeRow& row;
        const ShipTypeRow saved;
        ~Restore() { row = saved; }
    } restore{row, row};
    row.mFirstLayer = 12;
    row.mLastLayer = 13;
    Allow({kDestroyer});
    struct Case {
        int missionType;
        bool layer12Taken;
        int pickedRow;  // -1: none
        int shipLayer;  // -1: no ship placed
    };
    const Case cases[] = {
        {1, false, kDestroyer, 11},
        {0, false, kDestroyer, 11},
        // Layer 13 alone scores the row; with no layer open nothing is placed.
        {1, true, kDestroyer, -1},
        {0, true, -1, -1},
    };
    for (const Case& c : cases) {
        ClearShips();
        board.mMissionType = c.missionType;
        board.mHospitalShipOnScreen = true;  // no hospital ship in the way
        Ship blocker;
        gShipLayers[11].mOccupant = c.layer12Taken ? &blocker : nullptr;
        EXPECT_EQ(board.PickShipRow(), c.pickedRow) << c.missionType << " " << c.layer12Taken;
        board.GenerateShips();
        if (c.shipLayer < 0) {
            EXPECT_TRUE(board.mShips.empty());
        } else {
            ASSERT_EQ(board.mShips.size(), 1u);
            EXPECT_EQ(board.mShips.front()->layer, c.shipLayer);
        }
        if (c.layer12Taken) {
            EXPECT_EQ(gShipLayers[11].mOccupant, &blocker);
        }
        gShipLayers[11].mOccupant = nullptr;
    }
}

TEST_F(ShipsBoard, TheFoamStepsByTheWaterAndTheLayerSpeedAtLeastEveryStep)
{
    struct Case {
        int wavesFps;
        float layerSpeed;
        int steps;  // in 60 play steps
    };
    // Periods: 100 / 15 -> 6, 100 / 6 -> 16, 100 / 30 -> 3, 100 / 150 -> at least 1.
    const Case cases[] = {{10, 1.0f, 10}, {4, 1.0f, 3}, {10, 2.0f, 20}, {100, 1.0f, 60}};
    Image foam;
    foam.mNumCols = 1000;
    for (const Case& c : cases) {
        ClearShips();
        Ship* ship = Create(0, 2, kDestroyer);
        ship->foamImage = &foam;
        board.mWavesFps = c.wavesFps;
        gShipLayers[2].mSpeedFactor = c.layerSpeed;
        for (board.mPlayCounter = 1; board.mPlayCounter <= 60; ++board.mPlayCounter) board.UpdateShipFoam();
        EXPECT_EQ(ship->foamFrame, c.steps) << c.wavesFps << " " << c.layerSpeed;
    }

    // The cel wraps at the foam image's cel count.
    foam.mNumCols = 4;
    ClearShips();
    Ship* ship = Create(0, 2, kDestroyer);
    ship->foamImage = &foam;
    std::vector<int> cels;
    for (board.mPlayCounter = 1; board.mPlayCounter <= 5; ++board.mPlayCounter) {
        board.UpdateShipFoam();
        cels.push_back(ship->foamFrame);
    }
    EXPECT_EQ(cels, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(BoardRun, AQuickGameFillsTheHarbourWithAllowedShipsOnTheirOwnLayers)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(app.mShipsLoaded.load(), kShipGroupCount);
    Step(app, 300, false);
    ASSERT_FALSE(board->mShips.empty());
    int sailing = 0;
    for (const auto& ship : board->mShips) {
        const ShipTypeRow& type = gShipTypeTable[ship->typeRow];
        EXPECT_NE(board->mAllowedShips[ship->typeRow], 0) << ship->typeRow;
        EXPECT_GE(ship->layer + 1, type.mFirstLayer);
        EXPECT_LE(ship->layer + 1, type.mLastLayer);
        EXPECT_EQ(gShipLayers[ship->layer].mOccupant, ship.get());
        if (ship->state == kShipSailing && !ship->gone) ++sailing;
    }
    EXPECT_LE(sailing, board->mMaxShipsOnScreen);
}

TEST_F(BoardRun, AShipLeavingRightWithoutCountingAsEscapedMayLeaveABonus)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    const int trail = IMAGE_TRAIL->GetCelWidth();
    struct Case {
        int side;
        bool drops;
    };
    // In a mission where no ship may escape, leaving does not count; only the right edge drops.
    for (const Case& c : {Case{1, true}, Case{0, false}}) {
        board->mMissionType = 3;
        board->mBonusPoints = 1000000;
        auto ship = std::make_unique<Ship>();
        ship->id = 900 + c.side;
        ship->layer = 3;
        ship->side = c.side;
        ship->frameWidth = 100;
        ship->x = c.side == 1 ? float(1280 + trail - 1) : float(-100 - trail + 1);
        ship->speed = c.side == 1 ? 10.0f : -10.0f;
        gShipLayers[3].mOccupant = ship.get();
        board->mShips.push_back(std::move(ship));
        Step(app, 1, false);
        EXPECT_EQ(board->FindShip(900 + c.side), nullptr);
        EXPECT_EQ(board->mBonusPoints, c.drops ? 0 : 1000000) << c.side;
    }
}

// A sunk big target, which the sinking update leaves alone, goes down in the smooth step
// instead of lying on its layer for good.
TEST_F(BoardRun, ASunkBigTargetGoesDownThreeStepsInFifteenAndLeaves)
{
    headless::HeadlessGame app;
    Board* board = PlayingBoard(app);
    ASSERT_NE(board, nullptr);
    auto ship = std::make_unique<Ship>();
    ship->id = 950;
    ship->layer = 11;
    ship->x = 500.0f;
    ship->frameWidth = 240;
    ship->frameCount = 12;
    ship->bigTarget = true;
    ship->alpha = 200;
    ship->state = kShipSinking;
    Ship* sinking = ship.get();
    gShipLayers[11].mOccupant = sinking;
    board->mShips.push_back(std::move(ship));

    std::vector<int> framesAt;  // the play count of each update that took it a frame down
    for (int step = 0; step < 1000; ++step) {
        const int count = board->mPlayCounter, frame = sinking->sinkFrame;
        Step(app, 1, false);
        if (!board->FindShip(950)) break;
        EXPECT_EQ(sinking->alpha, 200);  // not faded
        if (sinking->sinkFrame != frame) framesAt.push_back(count);
    }
    EXPECT_EQ(board->FindShip(950), nullptr);
    ASSERT_EQ(framesAt.size(), 11u);  // the twelfth frame takes it under
    for (int count : framesAt) EXPECT_TRUE(count % 15 == 0 || count % 15 == 1 || count % 15 == 14) << count;
    // At frame 7 it lingers a second (100 updates) before it goes on.
    EXPECT_GE(framesAt[7] - framesAt[6], 100);
    EXPECT_EQ(gShipLayers[11].mOccupant, nullptr);
}

}  // namespace
