// Torpedo hits on obstacles, floating objects and ships; damage, sinking and points; the
// chest, the mine and the blast. A board that is constructed but never started, with its
// members, ships and torpedoes set by hand.
#include "board/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CommonUtils.h"
#include "base/MersenneRand.h"
#include "board/EffectAnim.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "graphics/MemoryImage.h"
#include "platform/DebugLog.h"

using namespace Lumo;

namespace {

// Remembers the sounds asked for and where.
class SoundLog : public GameApp {
public:
    // Only the sound id and its pan position are recorded; the other two arguments are dropped.
    // Tests compare the recorded (id, position) pairs in call order.
    void PlaySoundPanned(int id, float position, float, bool) override { sounds.emplace_back(id, position); }
    std::vector<std::pair<int, float>> sounds;
};

// Fixture for the hit tests. The constructor saves the global mission table and ship layers, then
// resets each layer's y and points from gLayerBaseY and gLayerPoints, so positions can be computed
// from those tables. The destructor writes the saved globals back, so edits made in one test do
// not carry into the next.
class Hits : public testing::Test {
protected:
    // Copied when the fixture is built, before the constructor body edits row 0; the destructor
    // restores it.
    const std::array<MissionRow, kMissionRows> savedMissions = gMissionTable;
    // Filled in the constructor body before the layers are overwritten.
    std::array<ShipLayer, kShipLayerCount> savedLayers;
    SoundLog app;
    // Members initialize in declaration order, so app exists before the board receives its
    // address.
    Board board{&app};
    // Ship ids count from 1 and torpedo ids from 1000, so every new ship and torpedo in a test
    // gets an id of its own.
    int nextShipId = 1;
    int nextTorpedoId = 1000;

    // Mission row 0 is set to type 0, goal kind 1, point factor 1 and no target ship row, so
    // points in the tests are plain layer points unless a test changes them.
    Hits()
    {
        std::copy(std::begin(gShipLayers), std::end(gShipLayers), savedLayers.begin());
        for (int k = 0; k < kShipLayerCount; ++k) {
            gShipLayers[k].mY = gLayerBaseY[k];
            gShipLayers[k].mPoints = gLayerPoints[k];
        }
        board.mLevel = 0;
        Row().mMissionType = 0;
        Row().mGoalKind = 1;
        Row().mPointFactor = 1.0f;
        Row().mTargetShipRow = -1;
        // A fresh profile is in place before any sink or extra life updates mShipsDown or mLives.
        SetUserDataDir();
        app.mProfile = std::make_unique<PlayerProfile>();
    }
    ~Hits() override
    {
        // Both globals are written back even when an assertion ended the test early.
        std::copy(savedLayers.begin(), savedLayers.end(), std::begin(gShipLayers));
        gMissionTable = savedMissions;
    }

    // The row paired with board.mLevel = 0 in the constructor; tests edit its goal kind, point
    // factor and target row.
    static MissionRow& Row() { return gMissionTable[0]; }

    // Depth is layer + 1, and speed starts at -1 so slow-down tests can multiply from a known
    // value. The board owns the ship through a unique_ptr, so the returned reference stays valid
    // when mShips grows. It dangles once mShips is cleared.
    Ship& AddShip(int layer, float x, int width, float hitPoints)
    {
        auto ship = std::make_unique<Ship>();
        ship->id = nextShipId++;
        ship->layer = layer;
        ship->depth = layer + 1;
        ship->x = x;
        ship->frameWidth = width;
        ship->hitPoints = ship->maxHitPoints = hitPoints;
        ship->speed = -1.0f;
        board.mShips.push_back(std::move(ship));
        return *board.mShips.back();
    }
    // A new torpedo whose position (and, at depth 0, tip) is (x, y).
    Torpedo& Fire(float x, float y, int kind = 0, float factor = 1.0f)
    {
        // The path runs straight from y 700 to y 100 at the same x, so a torpedo that ricochets
        // shows its mirroring only through the x values a test sets by hand.
        auto t = std::make_unique<Torpedo>();
        t->id = nextTorpedoId++;
        t->pos = {x, y};
        t->start = {x, 700.0f};
        t->end = {x, 100.0f};
        t->depth = 0.0f;
        t->kind = kind;
        t->factor = factor;
        board.mTorpedoes.push_back(std::move(t));
        return *board.mTorpedoes.back();
    }
    // One torpedo at the middle of the ship, run through the hit step.
    Torpedo& FireAt(const Ship& ship, int kind = 0, float factor = 1.0f)
    {
        // The strike x uses integer halving of the width: a ship at x 300 with width 200 is struck
        // at 300 + 100 = 400. The y is the layer's current mY, which equals gLayerBaseY after
        // construction.
        Torpedo& t = Fire(ship.x + float(ship.frameWidth / 2), float(gShipLayers[ship.layer].mY), kind, factor);
        // The hit step runs over every torpedo on the board, not only this one. A torpedo it
        // removes is no longer owned by the board, so callers use the returned reference only for
        // the address check in InFlight.
        board.HandleShipHits();
        return t;
    }
    bool InFlight(const Torpedo& t) const
    {
        // Compares addresses, not ids, so it tells only whether this very object is still held in
        // mTorpedoes.
        return std::any_of(board.mTorpedoes.begin(), board.mTorpedoes.end(),
                           [&](const auto& e) { return e.get() == &t; });
    }
    // Selects effects by type code. In these tests 11 is a popup, below 5 an explosion, 8 and 9
    // smoke, 6 and 7 a burst, and 12 the extra-life effect.
    std::vector<const EffectAnim*> EffectsOfType(int type) const
    {
        std::vector<const EffectAnim*> out;
        for (const auto& e : board.mEffects)
            if (e->mType == type) out.push_back(e.get());
        return out;
    }
    std::vector<std::string> PopupTexts() const
    {
        std::vector<std::string> out;
        for (const EffectAnim* e : EffectsOfType(11)) out.push_back(e->mText);
        return out;
    }
    // Counts effects of types 0 to 4, which are the explosion types
    // ExplosionsTakeTheFiveTypesInTurn cycles through.
    int Explosions() const
    {
        return int(std::count_if(board.mEffects.begin(), board.mEffects.end(),
                                 [](const auto& e) { return e->mType < 5; }));
    }
};

// Points, by hand: layer points x point factor x multiplier for a sink, a tenth of the layer
// points (whole) for damage, cut to a multiple of ten.
TEST_F(Hits, SinkAndDamagePointsByLayerFactorAndDoublePoints)
{
    // Each row is one hit on a fresh ship. Worked example: a layer 0 sink at factor 1.2345 gives
    // 1000 × 1.2345 = 1234.5, which is cut to 1230. A layer 0 hit that leaves a 2-point ship
    // sailing pays 100, and 200 with double points.
    const struct Case {
        int layer;
        float hitPoints;
        float pointFactor;
        bool doubled;
        int points;
        bool sinks;
    } cases[] = {
        {0, 1.0f, 1.0f, false, 1000, true},   {0, 2.0f, 1.0f, false, 100, false},
        {0, 1.0f, 1.0f, true, 2000, true},    {0, 2.0f, 1.0f, true, 200, false},
        {0, 1.0f, 1.2345f, false, 1230, true}, {11, 3.0f, 1.0f, false, 1000, false},
        {11, 0.5f, 0.5f, true, 10000, true},  {2, 2.0f, 1.37f, false, 270, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "layer " << c.layer << " hp " << c.hitPoints << " factor " << c.pointFactor
                                        << " doubled " << c.doubled);
        // Ships and effects are cleared for each case, so every case sees exactly one popup and
        // one explosion.
        board.mShips.clear();
        board.mEffects.clear();
        // Score, shown score and bonus points start at 50, so the checks prove that points are
        // added rather than assigned.
        board.mScore = board.mShownScore = board.mBonusPoints = 50;
        // These counters are reset so each case sees exactly one sink or one injury.
        board.mNumShipsHit = board.mNumshipsInjured = board.mTorpedoHits = 0;
        Row().mPointFactor = c.pointFactor;
        board.mBonus.active[kBonusDoublePoints] = c.doubled;
        Ship& ship = AddShip(c.layer, 300.0f, 200, c.hitPoints);
        const Torpedo& t = FireAt(ship);

        EXPECT_EQ(board.mScore, 50 + c.points);
        EXPECT_EQ(board.mBonusPoints, 50 + c.points);
        EXPECT_EQ(board.mShownScore, board.mScore);
        EXPECT_EQ(ship.state, c.sinks ? kShipSinking : kShipSailing);
        EXPECT_EQ(board.mNumShipsHit, c.sinks ? 1 : 0);
        EXPECT_EQ(board.mNumshipsInjured, c.sinks ? 0 : 1);
        EXPECT_EQ(board.mTorpedoHits, 1);
        EXPECT_EQ(ship.hitCount, 1);
        EXPECT_FALSE(ship.popupToggle);
        // The torpedo is used up on an ordinary ship hit, whether the ship sinks or not.
        EXPECT_FALSE(InFlight(t));
        EXPECT_TRUE(board.mTorpedoes.empty());
        // The popup rises from where the torpedo struck, above the waterline.
        const auto popups = EffectsOfType(11);
        ASSERT_EQ(popups.size(), 1u);
        // A sink appends "!" to the five-wide number; damage shows the number alone.
        EXPECT_EQ(popups[0]->mText, FormatString(c.sinks ? "%5d!" : "%5d", c.points));
        EXPECT_EQ(popups[0]->mX, 400);
        // The popup sits 10 above the layer's waterline on layer 13 and has a rise step of -2.
        EXPECT_EQ(popups[0]->mY, gLayerBaseY[c.layer] - 10);
        EXPECT_EQ(popups[0]->mLayer, 13);
        EXPECT_EQ(popups[0]->mRiseStep, -2);
        EXPECT_EQ(Explosions(), 1);
    }
}

// Under goal kind 4 only a sink of a ship whose typeRow matches the row's target sets mTargetSunk
// and moves the score gauge target to 1. Both sinks still count in the profile.
TEST_F(Hits, SinkingCountsTheProfileTheTypeAndTheGoals)
{
    PlayerProfile& profile = *app.mProfile;
    const int downBefore = profile.mShipsDown;
    gShipTypeKills[5].mSunk = 0;
    Row().mGoalKind = 4;
    Row().mTargetShipRow = 5;
    // typeRow 3 is not the target row, so this sink must leave mTargetSunk false.
    Ship& other = AddShip(0, 100.0f, 200, 1.0f);
    other.typeRow = 3;
    FireAt(other);
    EXPECT_FALSE(board.mTargetSunk);
    Ship& target = AddShip(1, 100.0f, 200, 1.0f);
    target.typeRow = 5;
    FireAt(target);
    EXPECT_TRUE(board.mTargetSunk);
    EXPECT_EQ(gShipTypeKills[5].mSunk, 1);
    EXPECT_EQ(board.mScoreGauge->mTarget, 1.0f);
    EXPECT_EQ(profile.mShipsDown, downBefore + 2);

    // Goal kind 2 shows the score on its gauge.
    Row().mGoalKind = 2;
    // The gauge now follows the score, so its target equals the score after this sink.
    FireAt(AddShip(2, 100.0f, 200, 1.0f));
    EXPECT_EQ(board.mScoreGauge->mTarget, float(board.mScore));
}

// While the pace goal counts, the powers that make sinking easier make a sink count less.
TEST_F(Hits, PaceGoalWeighsASinkByTheActiveBonuses)
{
    // Goal kind 3 adds a weight to mFloatNumShipsHit for each sink, but only while
    // mGoalHalfReached is true. The weight is the product of factors for the active bonuses. The
    // table expects two factors of 0.8 for the three speed bonuses and two of 0.85 for heavy
    // torpedoes, slow ships and double points.
    Row().mGoalKind = 3;
    const struct Case {
        std::vector<int> kinds;
        float weight;
    } cases[] = {
        {{}, 1.0f},
        {{kBonusAutofire}, 0.6f},
        {{kBonusAutofire, kBonusTwoTorpedoes}, 0.6f * 0.5f},
        {{kBonusFastReload, kBonusFastTorpedoes, kBonusLaser}, 0.8f * 0.8f},
        {{kBonusHeavyTorpedoes, kBonusSlowShips, kBonusDoublePoints}, 0.85f * 0.85f},
    };
    for (const Case& c : cases) {
        // Bonuses are reset each case so that kinds from earlier rows do not add up.
        board.mBonus = BonusState{};
        for (int kind : c.kinds) board.mBonus.active[kind] = true;
        // The count restarts at 2 so each row checks only its own weight.
        board.mFloatNumShipsHit = 2.0f;
        board.mGoalHalfReached = true;
        FireAt(AddShip(0, 100.0f, 200, 1.0f));
        EXPECT_FLOAT_EQ(board.mFloatNumShipsHit, 2.0f + c.weight) << c.kinds.size();
        // Past half time it no longer counts.
        board.mGoalHalfReached = false;
        // A second sink after half time must leave the count where the first sink put it.
        FireAt(AddShip(1, 100.0f, 200, 1.0f));
        EXPECT_FLOAT_EQ(board.mFloatNumShipsHit, 2.0f + c.weight) << c.kinds.size();
    }
}

// A 6-point ship needs int(6 / factor) hits: 6 at factor 1, 3 at factor 2 and 12 at factor 0.5.
// Each hit that leaves it sailing multiplies its speed by 0.75 and adds one smoke effect. The
// sinking hit leaves the speed alone.
TEST_F(Hits, ABattleshipTakesSixUnitsOfPowerAndSlowsAndSmokesMeanwhile)
{
    for (const float factor : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(factor);
        board.mShips.clear();
        board.mEffects.clear();
        board.mNumshipsInjured = 0;
        Ship& ship = AddShip(3, 200.0f, 300, 6.0f);
        const int needed = int(6.0f / factor);
        // The expected speed is multiplied in the same order as the board does it, so the float
        // comparisons can be exact.
        float speed = ship.speed;
        for (int k = 1; k < needed; ++k) {
            FireAt(ship, 0, factor);
            speed *= 0.75f;
            ASSERT_EQ(ship.state, kShipSailing) << k;
            EXPECT_FLOAT_EQ(ship.hitPoints, 6.0f - float(k) * factor) << k;
            EXPECT_EQ(ship.speed, speed) << k;
            EXPECT_EQ(ship.hitCount, k);
        }
        // The ship counts as injured once, however many hits it has taken, and stops counting when
        // it sinks.
        EXPECT_EQ(board.mNumshipsInjured, 1);
        EXPECT_EQ(EffectsOfType(8).size() + EffectsOfType(9).size(), size_t(needed - 1));
        FireAt(ship, 0, factor);
        EXPECT_EQ(ship.state, kShipSinking);
        EXPECT_EQ(ship.hitPoints, 0.0f);
        EXPECT_EQ(board.mNumshipsInjured, 0);
        EXPECT_EQ(ship.speed, speed);
    }
    // In laser mode a damaged ship keeps more of its speed.
    board.mBonus.active[kBonusLaser] = true;
    Ship& ship = AddShip(4, 200.0f, 300, 6.0f);
    FireAt(ship);
    EXPECT_EQ(ship.speed, -1.0f * 0.9f);
}

// The smoke rises where the torpedo struck, alternating its two kinds and spans, and stays
// on the hull.
TEST_F(Hits, SmokeOfADamagedShipByItsSideAndTheSmokeSide)
{
    // strikeX and the expected x are both measured from the ship's x. Each row gives the hull
    // side, the starting smoke side, the width, and the smoke type and x the board should choose.
    // The last rows cover strikes near the ends and a hull narrower than either smoke span.
    const struct Case {
        int side;
        int smokeSide;
        int width;
        float strikeX;  // from the ship's x
        int type;
        int x;
    } cases[] = {
        {0, 1, 300, 100.0f, 8, 100 - (7 + 3)},
        {1, 1, 300, 100.0f, 8, 100 - (6 + 35)},
        {0, -1, 300, 100.0f, 9, 100 - (29 + 0)},
        {1, -1, 300, 100.0f, 9, 100 - (26 + 47)},
        {0, 1, 300, 295.0f, 8, 300 - 18 - 10},     // past the right end
        {1, -1, 300, 20.0f, 9, 10},                // before the left end
        {0, 1, 101, 50.0f, 8, 6},                  // a ship too narrow for either
        {1, 1, 101, 50.0f, 8, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " smoke " << c.smokeSide << " at " << c.strikeX);
        board.mShips.clear();
        board.mEffects.clear();
        // The board flips the smoke side after each smoke, which the last check expects.
        board.mSmokeSide = c.smokeSide;
        Ship& ship = AddShip(2, 100.0f, c.width, 5.0f);
        ship.side = c.side;
        // The absolute strike x is the ship's x of 100 plus the row's offset.
        Fire(100.0f + c.strikeX, float(gLayerBaseY[2]));
        board.HandleShipHits();
        const auto smoke = EffectsOfType(c.type);
        ASSERT_EQ(smoke.size(), 1u);
        EXPECT_EQ(smoke[0]->mX, c.x);
        EXPECT_EQ(smoke[0]->mShipId, ship.id);
        // The smoke goes on layer 3, one above the ship's depth of 3? No: it matches the depth
        // AddShip gives a layer 2 ship, which is layer + 1.
        EXPECT_EQ(smoke[0]->mLayer, 3);
        EXPECT_EQ(smoke[0]->mMirror, c.side == 1);
        EXPECT_EQ(board.mSmokeSide, -c.smokeSide);
    }
}

// Kinds 3, 4, 8 and 9 pierce. Each ship they strike takes the torpedo's current factor as damage,
// and then the factor shrinks to four fifths: 1 becomes 0.8, then 0.64.
TEST_F(Hits, PiercingTorpedoLosesAFifthAtEachShipAndGoesOn)
{
    for (const int kind : {3, 4, 8, 9}) {
        SCOPED_TRACE(kind);
        board.mShips.clear();
        Ship& near = AddShip(0, 100.0f, 200, 3.0f);
        Ship& far = AddShip(1, 100.0f, 200, 3.0f);
        Torpedo& t = Fire(200.0f, float(gLayerBaseY[0]), kind, 1.0f);
        board.HandleShipHits();
        // Written as /10*8 so the float matches the board's arithmetic exactly under EXPECT_EQ.
        const float first = 1.0f / 10 * 8;
        EXPECT_EQ(t.factor, first);
        EXPECT_EQ(t.hits, 1);
        EXPECT_EQ(near.hitPoints, 3.0f - first);
        ASSERT_TRUE(InFlight(t));

        // Still in the first ship's band: it is not struck again.
        board.HandleShipHits();
        EXPECT_EQ(near.hitCount, 1);
        EXPECT_EQ(t.hits, 1);

        // Moving the tip to layer 1's waterline brings it into the far ship's band.
        t.pos.mY = float(gLayerBaseY[1]);
        board.HandleShipHits();
        const float second = first / 10 * 8;
        EXPECT_EQ(t.factor, second);
        EXPECT_EQ(t.hits, 2);
        EXPECT_EQ(far.hitPoints, 3.0f - second);
        EXPECT_TRUE(InFlight(t));
        board.mTorpedoes.clear();
    }
}

// Kinds 4 and 9 ricochet: start and end x are mirrored about the hit x of 200, so 150 becomes 250
// and 320 becomes 80, while y is kept. Kinds 3 and 8 go on unmirrored. Kind 0 is used up.
TEST_F(Hits, RicochetingKindsMirrorTheirPathAboutTheHit)
{
    const struct Case {
        int kind;
        bool mirrors;
    } cases[] = {{0, false}, {3, false}, {4, true}, {8, false}, {9, true}};
    for (const Case& c : cases) {
        board.mShips.clear();
        AddShip(0, 100.0f, 200, 5.0f);
        Torpedo& t = Fire(200.0f, float(gLayerBaseY[0]), c.kind);
        t.start = {150.0f, 700.0f};
        t.end = {320.0f, 100.0f};
        board.HandleShipHits();
        if (!InFlight(t)) {
            EXPECT_TRUE(c.kind == 0) << c.kind;
            continue;
        }
        EXPECT_EQ(t.start.mX, c.mirrors ? 250.0f : 150.0f) << c.kind;
        EXPECT_EQ(t.end.mX, c.mirrors ? 80.0f : 320.0f) << c.kind;
        EXPECT_EQ(t.start.mY, 700.0f) << c.kind;
        EXPECT_EQ(t.bounced, c.mirrors) << c.kind;
        board.mTorpedoes.clear();
    }
}

// A ship remembers the last torpedo tested in its band: that torpedo gets one chance at it,
// even when it was beside the ship at that moment.
TEST_F(Hits, ATorpedoGetsOneChanceAtAShip)
{
    // At x 400 the torpedo is in the ship's band but past its right end, which is 300, so it
    // misses yet is recorded as the ship's last torpedo.
    Ship& ship = AddShip(0, 100.0f, 200, 5.0f);
    Torpedo& t = Fire(400.0f, float(gLayerBaseY[0]), 3);
    board.HandleShipHits();
    EXPECT_EQ(ship.lastTorpedoId, t.id);
    t.pos.mX = 200.0f;
    // Now over the hull, but still the ship's last tested torpedo, so it is skipped.
    board.HandleShipHits();
    EXPECT_EQ(ship.hitCount, 0);

    // Another torpedo in between gives the first one a new chance.
    Fire(400.0f, float(gLayerBaseY[0]));
    board.HandleShipHits();
    board.HandleShipHits();
    EXPECT_EQ(ship.hitCount, 1);
    EXPECT_EQ(t.hits, 1);
}

// Once a ship is sinking, further hits add no score and no popups. They still count as torpedo
// hits, add explosions and use up the torpedo.
TEST_F(Hits, AShipAlreadySinkingEarnsNothingButExplodes)
{
    Ship& ship = AddShip(0, 100.0f, 200, 1.0f);
    FireAt(ship);
    ASSERT_EQ(ship.state, kShipSinking);
    const int score = board.mScore;
    const size_t popups = PopupTexts().size();
    // Sounds are cleared after the sink, so the expected list holds only the four later hits.
    app.sounds.clear();
    for (int k = 0; k < 4; ++k) FireAt(ship);
    EXPECT_EQ(board.mScore, score);
    EXPECT_EQ(PopupTexts().size(), popups);
    EXPECT_EQ(board.mTorpedoHits, 5);
    EXPECT_EQ(Explosions(), 5);
    EXPECT_EQ(board.mNumShipsHit, 1);
    EXPECT_EQ(ship.hitCount, 5);
    EXPECT_TRUE(board.mTorpedoes.empty());
    // Its explosion sounds go round three, from the middle of its picture.
    const std::vector<std::pair<int, float>> expected = {{EXPLOSION_DRY_BIG_SND, 200.0f},
                                                         {EXPLOSION_DRY_MEDIUM_SND, 200.0f},
                                                         {EXPLOSION_DRY_SMALL_SND, 200.0f},
                                                         {EXPLOSION_DRY_BIG_SND, 200.0f}};
    EXPECT_EQ(app.sounds, expected);
}

// Both ships cover x 200 on layer 0: the sinking one spans 150 to 350 and the sailing one 100 to
// 300. Sailing ships are tested first, and a hit there ends the torpedo's step before the sinking
// ship is tested, so its lastTorpedoId keeps its default of -1.
TEST_F(Hits, SailingShipsFirstThenSinkingOnes)
{
    Ship& sinking = AddShip(0, 150.0f, 200, 1.0f);
    sinking.state = kShipSinking;
    sinking.hitCount = 1;
    Ship& sailing = AddShip(0, 100.0f, 200, 5.0f);
    FireAt(sailing);
    EXPECT_EQ(sailing.hitCount, 1);
    EXPECT_EQ(sinking.hitCount, 1);
    EXPECT_EQ(sinking.lastTorpedoId, -1);
    // Sailing hits take turns between two sounds.
    FireAt(sailing);
    FireAt(sailing);
    // No clear is needed here: the three sailing hits are the only sounds so far, alternating
    // between the two wet sounds at the ship's middle.
    const std::vector<std::pair<int, float>> expected = {
        {EXPLOSION_WET_1_SND, 200.0f}, {EXPLOSION_WET_2_SND, 200.0f}, {EXPLOSION_WET_1_SND, 200.0f}};
    EXPECT_EQ(app.sounds, expected);
    // Beside the sailing ship, the torpedo reaches the sinking one.
    Fire(320.0f, float(gLayerBaseY[0]));
    board.HandleShipHits();
    EXPECT_EQ(sinking.hitCount, 2);
    // A piercing torpedo that struck a sailing ship does not go on to the sinking ones.
    const Torpedo& piercing = Fire(200.0f, float(gLayerBaseY[0]), 3);
    board.HandleShipHits();
    EXPECT_EQ(sailing.hitCount, 4);
    EXPECT_EQ(sinking.hitCount, 2);
    EXPECT_NE(sinking.lastTorpedoId, piercing.id);
}

// Horizontal test: an undamaged ship counts from its x (with 5 pixels of lead) to its right
// end; a damaged one loses a tenth of its width at each end.
TEST_F(Hits, HorizontalMarginsOfUndamagedAndDamagedShips)
{
    // For a ship at x 100 with width 200: an undamaged hull counts from 95 to 300, both ends
    // included. With hits it loses 20 at each end, and the lead of 5 still applies, giving 115 to
    // 280. Nine hit points keep it sailing in every case.
    const struct Case {
        int hitCount;
        float x;
        bool hit;
    } cases[] = {
        {0, 95.0f, true},  {0, 94.9f, false}, {0, 300.0f, true},  {0, 300.1f, false},
        {2, 115.0f, true}, {2, 114.9f, false}, {2, 280.0f, true}, {2, 280.1f, false},
    };
    for (const Case& c : cases) {
        board.mShips.clear();
        board.mTorpedoes.clear();
        Ship& ship = AddShip(5, 100.0f, 200, 9.0f);
        ship.hitCount = c.hitCount;
        Fire(c.x, float(gLayerBaseY[5]));
        board.HandleShipHits();
        EXPECT_EQ(ship.hitCount, c.hitCount + (c.hit ? 1 : 0)) << c.hitCount << " at " << c.x;
    }
}

// The band is strict: a distance from the waterline below 3, or below 9 with the laser bonus,
// hits; exactly 3 or 9 misses.
TEST_F(Hits, VerticalBandIsThreePixelsOrNineInLaserMode)
{
    const struct Case {
        bool laser;
        float dy;
        bool hit;
    } cases[] = {{false, 2.9f, true}, {false, -2.9f, true}, {false, 3.0f, false}, {false, -3.0f, false},
                 {true, 8.9f, true},  {true, -8.9f, true},  {true, 9.0f, false},  {true, -9.0f, false}};
    for (const Case& c : cases) {
        board.mShips.clear();
        board.mTorpedoes.clear();
        board.mBonus.active[kBonusLaser] = c.laser;
        Ship& ship = AddShip(6, 100.0f, 200, 9.0f);
        Fire(200.0f, float(gLayerBaseY[6]) + c.dy);
        board.HandleShipHits();
        EXPECT_EQ(ship.hitCount, c.hit ? 1 : 0) << c.laser << " " << c.dy;
    }
}

// The hospital ship's tiny hit points would sink it on any real damage, so the unchanged values
// prove the board applies none. The hit is flagged and counted, and the plain torpedo is used up
// with no effect.
TEST_F(Hits, TheHospitalShipCountsTheHitAndNothingElse)
{
    Ship& hospital = AddShip(0, 100.0f, 200, 0.001f);
    hospital.hospital = true;
    const float speed = hospital.speed;
    const Torpedo& t = FireAt(hospital);
    EXPECT_TRUE(board.mHospitalShipHit);
    EXPECT_EQ(board.mTorpedoHits, 1);
    EXPECT_EQ(board.mScore, 0);
    EXPECT_EQ(hospital.hitPoints, 0.001f);
    EXPECT_EQ(hospital.state, kShipSailing);
    EXPECT_EQ(hospital.speed, speed);
    EXPECT_FALSE(InFlight(t));
    EXPECT_TRUE(board.mEffects.empty());
    // A ricocheting laser shot bounces off it and goes on; a piercing torpedo does not.
    Torpedo& laser = Fire(200.0f, float(gLayerBaseY[0]), 9);
    Torpedo& piercing = Fire(200.0f, float(gLayerBaseY[0]), 3);
    board.HandleShipHits();
    EXPECT_TRUE(InFlight(laser));
    EXPECT_TRUE(laser.bounced);
    EXPECT_FALSE(InFlight(piercing));
    EXPECT_EQ(board.mTorpedoHits, 3);
}

// The banner is raised and its time reset only on the first hit, which also sets mBigTargetShown.
// Twenty hit points keep the ship afloat for both hits.
TEST_F(Hits, TheFirstHitOnABigTargetRaisesItsBanner)
{
    Ship& big = AddShip(9, 100.0f, 400, 20.0f);
    big.bigTarget = true;
    board.mBigTargetBannerTime = 77;
    FireAt(big);
    EXPECT_TRUE(board.mBigTargetShown);
    EXPECT_TRUE(board.mBigTargetBanner);
    EXPECT_EQ(board.mBigTargetBannerTime, 0);
    board.mBigTargetBanner = false;
    board.mBigTargetBannerTime = 77;
    FireAt(big);
    EXPECT_FALSE(board.mBigTargetBanner);
    EXPECT_EQ(board.mBigTargetBannerTime, 77);
}

// The cycle starts at 3 and advances modulo 5 after each explosion: 3, 4, 0, 1, and it is left at
// 2.
TEST_F(Hits, ExplosionsTakeTheFiveTypesInTurn)
{
    Ship& ship = AddShip(0, 100.0f, 200, 99.0f);
    board.mExplosionCycle = 3;
    for (int k = 0; k < 4; ++k) FireAt(ship);
    std::vector<int> types;
    for (const auto& e : board.mEffects)
        if (e->mType < 5) types.push_back(e->mType);
    EXPECT_EQ(types, (std::vector<int>{3, 4, 0, 1}));
    EXPECT_EQ(board.mExplosionCycle, 2);
}

// The scenery's obstacle bands stop torpedoes by their tip, before they reach a ship.
TEST_F(Hits, ObstacleBandsStopTorpedoes)
{
    // Object 2's band lies on layer 0's waterline from x 100 to 300, both ends included. Its stop
    // effect goes on mStillLayer.
    EnvObjectDef& pier = board.mEnvObjects[2];
    pier.mObstacleY = gLayerBaseY[0];
    pier.mObstacleLeftX = 100;
    pier.mObstacleRightX = 300;
    pier.mStillLayer = 4;
    const struct Case {
        bool laser;
        float x, dy;
        bool stopped;
    } cases[] = {
        {false, 100.0f, 0.0f, true},  {false, 300.0f, 2.9f, true}, {false, 99.9f, 0.0f, false},
        {false, 300.1f, 0.0f, false}, {false, 200.0f, 3.0f, false}, {true, 200.0f, -8.9f, true},
        {true, 200.0f, 9.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.laser << " " << c.x << " " << c.dy);
        board.mShips.clear();
        board.mEffects.clear();
        board.mTorpedoes.clear();
        app.sounds.clear();
        board.mBonus.active[kBonusLaser] = c.laser;
        // The ship spans 50 to 450, so a torpedo the band does not stop still hits the ship when
        // it is within the ship's vertical band. That is the second half of the emptiness check.
        Ship& ship = AddShip(0, 50.0f, 400, 5.0f);
        Fire(c.x, float(gLayerBaseY[0]) + c.dy);
        board.HandleShipHits();
        EXPECT_EQ(board.mTorpedoes.empty(), c.stopped || std::fabs(c.dy) < (c.laser ? 9.0f : 3.0f));
        if (!c.stopped) continue;
        EXPECT_EQ(ship.hitCount, 0);
        ASSERT_EQ(board.mEffects.size(), 1u);
        // The stop effect sits at the tip's x, 6 above the band, with one big dry explosion sound
        // at the tip's x.
        EXPECT_EQ(board.mEffects.front()->mX, int(c.x));
        EXPECT_EQ(board.mEffects.front()->mY, gLayerBaseY[0] - 6);
        EXPECT_EQ(board.mEffects.front()->mLayer, 4);
        EXPECT_EQ(app.sounds, (std::vector<std::pair<int, float>>{{EXPLOSION_DRY_BIG_SND, c.x}}));
    }

    // The tip is the torpedo's position plus its sprite's size at its depth; an object with
    // obstacle y -1 has no band.
    board.mTorpedoes.clear();
    board.mShips.clear();
    board.mBonus.active[kBonusLaser] = false;
    // With sector 0 at depth 0.5, the position is set back by half of 16 and 34 so that the tip
    // lands on (200, waterline) and the band stops it.
    Torpedo& t = Fire(200.0f - 16 * 0.5f, float(gLayerBaseY[0]) - 34 * 0.5f);
    t.sector = 0;
    t.depth = 0.5f;
    board.HandleShipHits();
    EXPECT_TRUE(board.mTorpedoes.empty());
    pier.mObstacleY = -1;
    pier.mObstacleLeftX = -10000;
    pier.mObstacleRightX = 10000;
    // The band is off, and nothing else is near y -1, so the torpedo stays in flight.
    Fire(200.0f, -1.0f);
    board.HandleShipHits();
    EXPECT_EQ(board.mTorpedoes.size(), 1u);

    // In the no-miss missions a torpedo stopped by the scenery costs the lost-torpedo points.
    pier.mObstacleY = gLayerBaseY[0];
    // In mission type 5 a stop adds mLostTorpedoPoints to both score and bonus points: 6000 - 5000
    // = 1000 and 0 - 5000 = -5000. The popup shows the five-wide negative number.
    board.mMissionType = 5;
    board.mLostTorpedoPoints = -5000;
    board.mScore = 6000;
    board.mBonusPoints = 0;
    board.mTorpedoes.clear();
    board.mEffects.clear();
    Fire(200.0f, float(gLayerBaseY[0]));
    board.HandleShipHits();
    EXPECT_EQ(board.mScore, 1000);
    EXPECT_EQ(board.mBonusPoints, -5000);
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"-5000"});
}

// Floating objects share one 40 by 20 image. Each sits on its layer's waterline with a layer one
// above the layer index, and is owned by board.mSeaObjects.
class SeaObjectHits : public Hits {
protected:
    MemoryImage image;
    SeaObjectHits() { image.Create(40, 20); }
    SeaObject& Float(int type, int x, int layer, int value = 0)
    {
        auto o = std::make_unique<SeaObject>();
        o->mType = type;
        o->mImage = &image;
        o->mX = x;
        o->mY = gLayerBaseY[layer];
        o->mLayer = layer + 1;
        o->mValue = value;
        board.mSeaObjects.push_back(std::move(o));
        return *board.mSeaObjects.back();
    }
};

// Hitting a bonus object removes it and the torpedo and leaves one effect on the object's layer.
// Types 11, 2, 12 and 0 give a coloured burst of type 6 or 7 with the firework sound alone. Types
// 4, 9 and 10 give a white explosion, with one more sound before the firework.
TEST_F(SeaObjectHits, ABonusObjectIsTakenWithItsBurstOrExplosion)
{
    const struct Case {
        int type;
        bool explodes;
        Color colour;
    } cases[] = {
        {11, false, Color(116, 253, 116)}, {2, false, Color(255, 46, 51)}, {12, false, Color(85, 153, 245)},
        {0, false, Color(255, 241, 53)},   {4, true, gColorWhite},         {9, true, gColorWhite},
        {10, true, gColorWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        board.mEffects.clear();
        app.sounds.clear();
        Float(c.type, 500, 3);
        Fire(500.0f, float(gLayerBaseY[3]));
        board.HandleShipHits();
        EXPECT_TRUE(board.mSeaObjects.empty());
        EXPECT_TRUE(board.mTorpedoes.empty());
        ASSERT_EQ(board.mEffects.size(), 1u);
        const EffectAnim& e = *board.mEffects.front();
        EXPECT_EQ(e.mType < 5, c.explodes);
        if (!c.explodes) {
            EXPECT_TRUE(e.mType == 6 || e.mType == 7);
        }
        EXPECT_EQ(e.mColor, c.colour);
        EXPECT_EQ(e.mLayer, 4);
        ASSERT_EQ(app.sounds.size(), c.explodes ? 2u : 1u);
        EXPECT_EQ(app.sounds.back(), std::make_pair(FIREWORK_SND, 500.0f));
    }
}

TEST_F(SeaObjectHits, TheTipMustLieOnTheObjectItsSwayIncluded)
{
    // Derived from the table for an object at x 500: unscaled, the tip hits from 480 up to but not
    // including 521. A sway of 10 shifts that span by 10. A scale of 0.5 narrows it to 490 up to
    // 511.
    const struct Case {
        float sway, scale, x;
        bool hit;
    } cases[] = {
        {0.0f, 1.0f, 480.0f, true},  {0.0f, 1.0f, 520.9f, true}, {0.0f, 1.0f, 521.0f, false},
        {0.0f, 1.0f, 479.9f, false}, {10.0f, 1.0f, 530.0f, true}, {10.0f, 1.0f, 489.0f, false},
        {0.0f, 0.5f, 490.0f, true},  {0.0f, 0.5f, 511.0f, false},
    };
    for (const Case& c : cases) {
        board.mSeaObjects.clear();
        board.mTorpedoes.clear();
        SeaObject& o = Float(0, 500, 3);
        o.mSway = c.sway;
        o.mScale = c.scale;
        Fire(c.x, float(gLayerBaseY[3]));
        board.HandleShipHits();
        EXPECT_EQ(board.mSeaObjects.empty(), c.hit) << c.sway << " " << c.scale << " " << c.x;
    }
    // A submerged object is not there.
    board.mSeaObjects.clear();
    board.mTorpedoes.clear();
    // Any non-zero mSubmerged hides the object, so both the object and the torpedo remain.
    Float(0, 500, 3).mSubmerged = 1;
    Fire(500.0f, float(gLayerBaseY[3]));
    board.HandleShipHits();
    EXPECT_EQ(board.mSeaObjects.size(), 1u);
    EXPECT_EQ(board.mTorpedoes.size(), 1u);
}

TEST_F(SeaObjectHits, TheExtraLifeAddsALifeUpToTen)
{
    PlayerProfile& profile = *app.mProfile;
    // The object is used up on each hit, so each round adds a new one. Ten lives stay at ten, yet
    // the type 12 effect still appears.
    for (const int lives : {3, 9, 10}) {
        profile.mLives = lives;
        board.mEffects.clear();
        Float(13, 500, 3);
        Fire(500.0f, float(gLayerBaseY[3]));
        board.HandleShipHits();
        EXPECT_EQ(profile.mLives, std::min(lives + 1, 10));
        EXPECT_EQ(EffectsOfType(12).size(), 1u);
    }
}

// A bonus hit once the goal is met or the mission decided (the clock may have run out in
// the very update) is a burst and nothing more.
TEST_F(SeaObjectHits, NoBonusIsTakenOnceTheLevelIsOver)
{
    const struct Case {
        const char* what;
        bool levelOver, won, failed, taken;
    } cases[] = {
        {"in play", false, false, false, true},
        {"goal met, waiting", true, false, false, false},
        {"won", false, true, false, false},
        {"failed", false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bonuses are reset each case so an earlier case's piercing bonus cannot pass for this
        // one.
        board.ResetBonuses();
        board.mLevelOver = c.levelOver;
        board.mMissionWon = c.won;
        board.mMissionFailed = c.failed;
        // The object type used is the piercing bonus index. The object is removed in every case,
        // but the bonus becomes active only while the level is in play.
        Float(kBonusPiercing, 500, 3);
        Fire(500.0f, float(gLayerBaseY[3]));
        board.HandleShipHits();
        EXPECT_TRUE(board.mSeaObjects.empty());
        EXPECT_EQ(board.mBonus.active[kBonusPiercing], c.taken);
    }
}

// Points pile up to the largest score and no further, up or down.
TEST_F(Hits, PointsStopAtTheLimitsOfTheScore)
{
    // The score saturates at the int32 limits instead of wrapping: INT32_MAX - 500 + 1000 stays
    // INT32_MAX. An ordinary case gives 10 - 1000 = -990.
    const struct Case {
        int score, lostPoints, want;
    } cases[] = {{INT32_MAX - 500, 1000, INT32_MAX}, {INT32_MIN + 500, -1000, INT32_MIN}, {10, -1000, -990}};
    // A no-miss mission's scenery takes the lost-torpedo points, up or down.
    board.mMissionType = 5;
    // A band across the whole width on layer 3 stops every torpedo fired there, so each case is
    // charged the lost-torpedo points once.
    EnvObjectDef& pier = board.mEnvObjects[0];
    pier.mObstacleY = gLayerBaseY[3];
    pier.mObstacleLeftX = 0;
    pier.mObstacleRightX = 1280;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        board.mScore = board.mBonusPoints = c.score;
        board.mLostTorpedoPoints = c.lostPoints;
        Fire(500.0f, float(gLayerBaseY[3]));
        board.HandleShipHits();
        EXPECT_EQ(board.mScore, c.want);
        EXPECT_EQ(board.mBonusPoints, c.want);
    }

    // A sink near the top.
    pier.mObstacleY = -1;
    board.mScore = board.mBonusPoints = INT32_MAX - 10;
    FireAt(AddShip(0, 400.0f, 200, 1.0f));
    EXPECT_EQ(board.mScore, INT32_MAX);
    EXPECT_EQ(board.mShownScore, INT32_MAX);
    EXPECT_EQ(board.mBonusPoints, INT32_MAX);
}

// Target practice: the targets stay and dive; a piercing laser shot passes on and multiplies
// what the next one is worth.
TEST_F(SeaObjectHits, TargetsStayDiveAndPay)
{
    // In mission type 7, targets stay on the board and dive with mSubmerged between 300 and 500.
    // Piercing shot 8 is paid value × 10 × its hit count: 500 × 10 = 5000, then 100 × 20 = 2000.
    // The popups show the raw values.
    board.mMissionType = 7;
    SeaObject& near = Float(14, 500, 2, 500);
    SeaObject& far = Float(15, 500, 3, 100);
    SeaObject& blank = Float(16, 700, 3, 0);
    Torpedo& t = Fire(500.0f, float(gLayerBaseY[2]), 8);
    board.HandleShipHits();
    EXPECT_EQ(board.mScore, 500 * 10);
    EXPECT_EQ(board.mScoreGauge->mTarget, 5000.0f);
    EXPECT_EQ(board.mNumShipsHit, 1);
    EXPECT_GE(near.mSubmerged, 300);
    EXPECT_LT(near.mSubmerged, 500);
    EXPECT_EQ(board.mSeaObjects.size(), 3u);
    ASSERT_TRUE(InFlight(t));
    t.pos.mY = float(gLayerBaseY[3]);
    board.HandleShipHits();
    EXPECT_EQ(board.mScore, 5000 + 100 * 20);
    EXPECT_EQ(t.hits, 2);
    EXPECT_EQ(PopupTexts(), (std::vector<std::string>{"  500", "  100"}));
    // A plain torpedo on an object of no value: it dives, nothing is paid, the torpedo is spent.
    Fire(700.0f, float(gLayerBaseY[3]));
    board.HandleShipHits();
    EXPECT_GE(blank.mSubmerged, 300);
    EXPECT_EQ(board.mScore, 7000);
    EXPECT_EQ(board.mNumShipsHit, 2);
    EXPECT_EQ(board.mTorpedoes.size(), 1u);
    EXPECT_GE(far.mSubmerged, 300);
}

// The board's draw comes from the framework generator seeded by RandomSeed. A separate
// MersenneRand with the same seed predicts it: (Next() % 4 + 1) × 1000.
TEST_F(Hits, TheChestPaysOneToFourThousandFromTheFrameworkGenerator)
{
    for (const uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        board.mEffects.clear();
        board.mScore = 10;
        board.mBonus.active[kBonusChest] = true;
        board.mBonus.chestX = 640;
        board.mBonus.chestY = 200;
        RandomSeed(seed);
        MersenneRand copy;
        copy.Seed(seed);
        const int points = int(copy.Next() % 4 + 1) * 1000;
        board.ApplyAreaBonuses();
        EXPECT_EQ(board.mScore, 10 + points) << seed;
        EXPECT_FALSE(board.mBonus.active[kBonusChest]);
        ASSERT_EQ(PopupTexts(), std::vector<std::string>{FormatString("%5d", points)});
        EXPECT_EQ(board.mEffects.front()->mX, 640);
        // The popup is 10 above chestY.
        EXPECT_EQ(board.mEffects.front()->mY, 190);
        // The chest bonus was turned off by the first call, so a second call pays nothing.
        board.ApplyAreaBonuses();
        EXPECT_EQ(board.mScore, 10 + points);
    }
}

// The mine strikes ships whose middle is within 250 pixels across and whose waterline is
// within 50 pixels up or down.
TEST_F(Hits, TheMineReachesItsNeighbourhoodOnly)
{
    // The ship's middle is its x plus 100, so placing it at 600 + offset - 100 puts its middle at
    // 600 + offset. Reach is inclusive at 250 across, so 250.5 misses. The mine sits mineYOffset
    // above the waterline, and up to 50 either way hits.
    const struct Case {
        int layer;
        float centreOffset;
        int mineYOffset;
        bool struck;
    } cases[] = {
        {0, 0.0f, 0, true},     {0, 250.0f, 0, true},   {0, -250.0f, 0, true}, {0, 251.0f, 0, false},
        {0, -251.0f, 0, false}, {0, 250.5f, 0, false},  {4, 0.0f, 50, true},   {4, 0.0f, 51, false},
        {0, 0.0f, -50, true},   {0, 0.0f, -51, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.centreOffset << " " << c.mineYOffset);
        board.mShips.clear();
        board.mScore = 0;
        board.mBonus.active[kBonusMine] = true;
        board.mBonus.mineX = 600;
        board.mBonus.mineY = gLayerBaseY[c.layer] - c.mineYOffset;
        Ship& ship = AddShip(c.layer, 600.0f + c.centreOffset - 100.0f, 200, 5.0f);
        Fire(100.0f, 600.0f);
        board.ApplyAreaBonuses();
        EXPECT_EQ(ship.state, c.struck ? kShipSinking : kShipSailing);
        // Point factor 1 and a one-point ship make a struck ship pay exactly its layer points.
        EXPECT_EQ(board.mScore, c.struck ? gLayerPoints[c.layer] : 0);
        EXPECT_FALSE(board.mBonus.active[kBonusMine]);
        EXPECT_EQ(board.mTorpedoes.size(), 1u);  // the mine leaves torpedoes alone
        // -1 means no flash; the mine starts none.
        EXPECT_EQ(board.mFlashLevel, -1);
        board.mTorpedoes.clear();
    }
}

TEST_F(Hits, TheBlastSinksEveryShipClearsTheSeaAndFlashes)
{
    PlayerProfile& profile = *app.mProfile;
    const int downBefore = profile.mShipsDown;
    // The ship at x -150 has its middle at -50, where the first popup and sound appear.
    Ship& fresh = AddShip(0, -150.0f, 200, 5.0f);
    Ship& damaged = AddShip(3, 1100.0f, 300, 5.0f);
    // This hit leaves the layer 3 ship damaged and counted as injured, so the blast must clear
    // that count.
    FireAt(damaged);
    const int damageScore = board.mScore;
    ASSERT_EQ(board.mNumshipsInjured, 1);
    Ship& sinking = AddShip(5, 400.0f, 200, 1.0f);
    sinking.state = kShipSinking;
    sinking.hitCount = 1;
    Ship& hospital = AddShip(1, 600.0f, 200, 0.001f);
    hospital.hospital = true;
    Ship& gone = AddShip(2, -300.0f, 200, 5.0f);
    gone.gone = true;
    Ship& big = AddShip(9, 300.0f, 400, 30.0f);
    big.bigTarget = true;
    Fire(900.0f, 500.0f);
    // The board's container takes ownership of the raw pointer; the blast must clear it.
    SeaObject* object = new SeaObject;
    board.mSeaObjects.emplace_back(object);
    board.mEffects.clear();
    app.sounds.clear();
    Row().mPointFactor = 1.5f;

    board.mBonus.active[kBonusBlast] = true;
    board.ApplyAreaBonuses();
    EXPECT_FALSE(board.mBonus.active[kBonusBlast]);
    EXPECT_TRUE(board.mTorpedoes.empty());
    EXPECT_TRUE(board.mSeaObjects.empty());
    // Every sailing ship that is neither hospital nor gone ends sinking with hitCount 3 and no hit
    // points, whatever its earlier hits.
    for (Ship* s : {&fresh, &damaged, &big}) {
        EXPECT_EQ(s->state, kShipSinking);
        EXPECT_EQ(s->hitCount, 3);
        EXPECT_EQ(s->hitPoints, 0.0f);
    }
    EXPECT_EQ(hospital.state, kShipSailing);
    EXPECT_TRUE(board.mHospitalShipHit);
    EXPECT_EQ(gone.state, kShipSailing);
    EXPECT_EQ(board.mNumShipsHit, 3);
    EXPECT_EQ(board.mNumshipsInjured, 0);
    EXPECT_EQ(profile.mShipsDown, downBefore + 3);
    // At factor 1.5 the three sinks pay 1500, 3750 and 11250, added to the earlier damage points.
    EXPECT_EQ(board.mScore, damageScore + 1500 + 3750 + 11250);
    EXPECT_EQ(board.mBonusPoints, board.mScore);
    EXPECT_EQ(PopupTexts(), (std::vector<std::string>{" 1500", " 3750", "11250"}));
    EXPECT_EQ(board.mEffects.front()->mX, -50);  // at the ship's middle
    EXPECT_EQ(board.mEffects.front()->mY, gLayerBaseY[0] - 10);
    // Three new sinks plus one more explosion on the ship that was already sinking.
    EXPECT_EQ(Explosions(), 4);  // the sinking ship explodes again
    EXPECT_TRUE(board.mBigTargetBanner);
    EXPECT_EQ(app.sounds.size(), 4u);
    EXPECT_EQ(app.sounds[0], std::make_pair(EXPLOSION_WET_1_SND, -50.0f));
    EXPECT_EQ(app.sounds[1].first, EXPLOSION_WET_2_SND);
    EXPECT_EQ(app.sounds[2].first, EXPLOSION_DRY_BIG_SND);

    // The flash rises by 10 to 80, falls by 3 below 1 and ends.
    std::vector<int> levels;
    // Each call advances the flash one step. The cap of 100 ends the loop if the level never
    // returns to -1.
    while (board.mFlashLevel != -1 && levels.size() < 100) {
        levels.push_back(board.mFlashLevel);
        board.ApplyAreaBonuses();
    }
    // The rise ends at 80 on the ninth step, then falls by 3: 80, 77, ... 2 makes (80 - 2) / 3 + 1
    // = 27 values.
    ASSERT_EQ(levels.size(), 8u + 27u);
    EXPECT_EQ(levels[8], 80);
    EXPECT_EQ(levels[9], 77);
    EXPECT_EQ(levels.back(), 2);
    EXPECT_EQ(board.mFlashStep, 15);
}

// The target mission's goal is met whether a torpedo or a blast sends the target down.
TEST_F(Hits, ABlastThatSinksTheTargetMeetsTheTargetGoal)
{
    Row().mGoalKind = 4;
    Row().mTargetShipRow = 5;
    // The per-type kill counts are global, so this test saves and restores the two it changes.
    const ShipTypeKills savedOther = gShipTypeKills[3], savedTarget = gShipTypeKills[5];
    gShipTypeKills[3].mSunk = 0;
    gShipTypeKills[5].mSunk = 0;
    AddShip(0, 100.0f, 200, 1.0f).typeRow = 3;
    board.mBonus.active[kBonusBlast] = true;
    board.ApplyAreaBonuses();
    EXPECT_FALSE(board.mTargetSunk);
    EXPECT_EQ(gShipTypeKills[3].mSunk, 1);

    // Six hit points would take several torpedoes, but the blast sinks the target at once and
    // meets the goal.
    AddShip(1, 300.0f, 200, 6.0f).typeRow = 5;
    board.mBonus.active[kBonusBlast] = true;
    board.ApplyAreaBonuses();
    EXPECT_TRUE(board.mTargetSunk);
    EXPECT_EQ(gShipTypeKills[5].mSunk, 1);
    EXPECT_EQ(board.mScoreGauge->mTarget, 1.0f);
    gShipTypeKills[3] = savedOther;
    gShipTypeKills[5] = savedTarget;
}

TEST_F(Hits, ABlastWithANegativePointFactorStillPaysAHundred)
{
    // With factor -1 the expected score is still exactly 100 for the one ship.
    Row().mPointFactor = -1.0f;
    AddShip(0, 100.0f, 200, 5.0f);
    board.mBonus.active[kBonusBlast] = true;
    board.ApplyAreaBonuses();
    EXPECT_EQ(board.mScore, 100);
}

}  // namespace
