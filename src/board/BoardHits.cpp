// What torpedoes strike: the scenery's obstacle bands, the floating objects and the ships;
// damage, sinking and points; and the area bonuses (the chest, the mine, the blast).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "base/MersenneRand.h"
#include "base/Saturating.h"
#include "board/Board.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/PlayerProfile.h"
#include "graphics/Image.h"
#include "platform/DebugLog.h"

namespace Lumo {

namespace {

// Values of the mission row's mGoalKind and of the board's mMissionType that this file branches
// on. Other values take none of these branches.
constexpr int kGoalScore = 2;
constexpr int kGoalPace = 3;
constexpr int kGoalTarget = 4;
constexpr int kMissionTypeCostlyMisses = 5;
constexpr int kMissionTypeTargets = 7;

// Effect and layer ids passed to AddEffect and AddTextEffect. Explode uses effect types 0 to
// kExplosionTypes - 1 in turn.
constexpr int kPopupEffect = 11;
constexpr int kHeartEffect = 12;
constexpr int kPopupLayer = 13;
constexpr int kPopupRise = -2;
constexpr int kExplosionTypes = 5;
constexpr int kSmallBurst = 6;
constexpr int kLargeBurst = 7;
constexpr int kSmoke = 8;
constexpr int kSmokeVariant = 9;

// A sea object of type kExtraLifeType adds a life, up to kMaxLives. A chest pays a whole number of
// kChestUnit. The mine reaches kMineReachX pixels either side and kMineReachY pixels above and
// below its point.
constexpr int kExtraLifeType = 13;
constexpr int kMaxLives = 10;
constexpr int kBonusSeconds = 30;
constexpr int kChestUnit = 1000;
constexpr float kMineReachX = 250.0f;
constexpr int kMineReachY = 50;
constexpr int kBlastHitCount = 3;

// Kinds 3, 4, 8 and 9 pass on through ships. Only 8 and 9 also pass through sea objects. Kinds 4
// and 9 bounce off ships, but only kind 9 bounces off sea objects.
bool Pierces(const Torpedo& t) { return t.kind == 3 || t.kind == 4 || t.kind == 8 || t.kind == 9; }
bool PiercingLaser(const Torpedo& t) { return t.kind == 8 || t.kind == 9; }
bool Ricochets(const Torpedo& t) { return t.kind == 4 || t.kind == 9; }

// The path is mirrored about the torpedo's current point, so it runs on the other way.
void Ricochet(Torpedo& t)
{
    // Each end is reflected through pos.mX. Example: start 100, pos 300, end 700 gives start 500
    // and end -100, so the torpedo now heads left from 300.
    t.start.mX = t.start.mX - 2 * (t.start.mX - t.pos.mX);
    t.end.mX = t.end.mX + 2 * (t.pos.mX - t.end.mX);
    t.bounced = !t.bounced;
}

// Scenery and floating objects are struck by the torpedo's tip, which its sprite's size
// puts ahead of its position.
Vector2 Tip(const Torpedo& t)
{
    // The frame size for the torpedo's sector is scaled by its depth, so deeper torpedoes reach
    // further ahead.
    const Vector2& size = gTorpedoFrameSizes[t.sector];
    return {t.pos.mX + size.mX * t.depth, t.pos.mY + size.mY * t.depth};
}

// Falls back to the frame width when the ship has no image.
int ImageWidth(const Ship& ship) { return ship.image ? ship.image->GetWidth() : ship.frameWidth; }

float CentreX(const Ship& ship) { return ship.x + float(ship.frameWidth) / 2.0f; }

int LayerY(const Ship& ship) { return gShipLayers[ship.layer].mY; }

Color BurstColour(int type)
{
    // Sea object types 11, 2 and 12 get green, red and blue bursts; every other type gets yellow.
    switch (type) {
    case 11: return Color(116, 253, 116);
    case 2: return Color(255, 46, 51);
    case 12: return Color(85, 153, 245);
    default: return Color(255, 241, 53);
    }
}

// How much a sink counts toward keeping the pace: the powers that make sinking easier
// make it count less.
float PaceWeight(const BonusState& bonus)
{
    struct Lessening {
        int kind;
        float factor;
    };
    static constexpr Lessening kLessenings[] = {
        {kBonusTwoTorpedoes, 0.5f}, {kBonusFastReload, 0.8f}, {kBonusFastTorpedoes, 0.8f},
        {kBonusHeavyTorpedoes, 0.85f}, {kBonusSlowShips, 0.85f},
    };
    // The factors multiply. Example: autofire with two torpedoes gives 0.6 × 0.5 = 0.3, so about
    // three such sinks count as one.
    float weight = bonus.active[kBonusAutofire] ? 0.6f : 1.0f;
    for (const Lessening& l : kLessenings)
        if (bonus.active[l.kind]) weight *= l.factor;
    return weight;
}

// One pass of the hit step or the area step over the board, with the mission row it plays.
class Strikes {
public:
    // Holds references only, so it must not outlive the board or the row. Each Board entry point
    // builds one for a single call.
    Strikes(Board& board, const MissionRow& row) : mBoard(board), mRow(row) {}

    // Each returns true when the torpedo is spent; the caller then deletes it.
    bool HitObstacle(const Torpedo& t);
    bool HitSeaObjects(Torpedo& t);
    bool HitShips(Torpedo& t);

    void AwardChest();
    void Blast(Ship& ship);

private:
    int Multiplier() const { return mBoard.mBonus.active[kBonusDoublePoints] ? 2 : 1; }
    int SinkPoints(const Ship& ship) const
    {
        // Example: layer points 250, point factor 1.5 and double points give 750 for a sink. The
        // damage share is int(25 × 1.5 × 2) = 75, which StrikeShip then rounds down to 70.
        return int(float(gShipLayers[ship.layer].mPoints) * mRow.mPointFactor * float(Multiplier()));
    }
    int DamagePoints(const Ship& ship) const
    {
        return int(float(gShipLayers[ship.layer].mPoints / 10) * mRow.mPointFactor * float(Multiplier()));
    }
    PlayerProfile* Profile() const { return mBoard.mApp->mProfile.get(); }

    bool StrikeShip(Torpedo& t, Ship& ship);
    void Sink(Ship& ship);
    void CountSunk(const Ship& ship);
    void LessInjured();
    void AddPoints(int points);
    void PlayShipSound(Ship& ship, bool& wetTurn);
    void AttachSmoke(const Torpedo& t, Ship& ship);
    void Popup(const std::string& text, int x, int y);
    void Explode(int x, int y, int layer);
    void Play(int sound, float x) { mBoard.mApp->PlaySoundPanned(sound, x, 1.0f, false); }

    Board& mBoard;
    const MissionRow& mRow;
};

void Strikes::Popup(const std::string& text, int x, int y)
{
    mBoard.AddTextEffect(kPopupEffect, x, y, kPopupLayer, kPopupRise, text, FONT_FLOATING_SCORE);
}

void Strikes::Explode(int x, int y, int layer)
{
    mBoard.AddEffect(mBoard.mExplosionCycle, x, y, layer, false, 0, gColorWhite);
    // Cycles through explosion types 0 to 4 round-robin, so consecutive explosions differ.
    mBoard.mExplosionCycle = (mBoard.mExplosionCycle + 1) % kExplosionTypes;
}

void Strikes::AddPoints(int points)
{
    // Score and bonus points saturate instead of wrapping. The shown score jumps straight to the
    // new value, and the gauge follows the score only under the score goal.
    mBoard.mScore = SaturatingAdd(mBoard.mScore, points);
    mBoard.mBonusPoints = SaturatingAdd(mBoard.mBonusPoints, points);
    mBoard.mShownScore = mBoard.mScore;
    if (mRow.mGoalKind == kGoalScore) mBoard.mScoreGauge->SetValue(float(mBoard.mScore), -1.0f);
}

void Strikes::LessInjured()
{
    if (--mBoard.mNumshipsInjured < 0) plat::DebugOutput("mNumshipsInjured shouldn't be negative, fix me\n");
}

bool Strikes::HitObstacle(const Torpedo& t)
{
    const Vector2 tip = Tip(t);
    // A laser widens the vertical tolerance from 3 to 9 pixels.
    const float band = mBoard.mBonus.active[kBonusLaser] ? 9.0f : 3.0f;
    for (const EnvObjectDef& def : mBoard.mEnvObjects) {
        // mObstacleY of -1 marks a scenery piece with no obstacle band. The x test below is
        // inclusive at both ends.
        if (def.mObstacleY == -1) continue;
        if (std::fabs(tip.mY - float(def.mObstacleY)) >= band) continue;
        if (tip.mX < float(def.mObstacleLeftX) || tip.mX > float(def.mObstacleRightX)) continue;
        Play(EXPLOSION_DRY_BIG_SND, tip.mX);
        if (mBoard.mMissionType == kMissionTypeCostlyMisses) {
            // Unlike AddPoints, this path leaves mShownScore and the score gauge as they are.
            mBoard.mScore = SaturatingAdd(mBoard.mScore, mBoard.mLostTorpedoPoints);
            mBoard.mBonusPoints = SaturatingAdd(mBoard.mBonusPoints, mBoard.mLostTorpedoPoints);
            Popup(FormatString("%5d", mBoard.mLostTorpedoPoints), int(t.pos.mX), def.mObstacleY - 10);
        }
        Explode(int(t.pos.mX), def.mObstacleY - 6, def.mStillLayer);
        // The first matching band ends the torpedo, whatever its kind; piercing and ricochet kinds
        // are stopped here too.
        return true;
    }
    return false;
}

bool Strikes::HitSeaObjects(Torpedo& t)
{
    const Vector2 tip = Tip(t);
    const float band = mBoard.mBonus.active[kBonusLaser] ? 9.0f : 3.0f;
    const int tipX = int(tip.mX);
    for (auto it = mBoard.mSeaObjects.begin(); it != mBoard.mSeaObjects.end();) {
        SeaObject& o = **it;
        // The object's centre includes its sway. Its half-width is the cel width times its scale,
        // so an object with no image is struck only when the truncated tip x equals its centre.
        const float centre = float(o.mX) + o.mSway;
        const float half = float(o.mImage ? o.mImage->GetCelWidth() : 0) * o.mScale / 2.0f;
        // Submerged objects are skipped, which is how a dived target avoids being hit again.
        if (o.mSubmerged != 0 || std::fabs(tip.mY - float(o.mY)) >= band || float(tipX) < centre - half ||
            float(tipX) > centre + half) {
            ++it;
            continue;
        }
        int multiplier = 1;
        // Each object a piercing laser strikes raises its multiplier: 10 for the first hit counted
        // on the torpedo, then 20, and so on. Ship hits also raise t.hits.
        if (PiercingLaser(t)) multiplier = ++t.hits * 10;
        if (o.mType == kExtraLifeType) {
            mBoard.AddTextEffect(kHeartEffect, o.mX, o.mY, kPopupLayer, kPopupRise, "", FONT_FLOATING_SCORE);
            if (PlayerProfile* profile = Profile(); profile && profile->mLives < kMaxLives) ++profile->mLives;
        }
        if (o.mType == 4 || o.mType == 9 || o.mType == 10) {
            Explode(o.mX, o.mY, o.mLayer);
            static constexpr int* kSounds[] = {&EXPLOSION_DRY_BIG_SND, &EXPLOSION_DRY_MEDIUM_SND,
                                               &EXPLOSION_DRY_SMALL_SND};
            // One of the three dry explosion sounds, picked at random.
            Play(*kSounds[gCRand.Next() % 3], float(o.mX));
        } else {
            // 51 chances in 100 of the small burst.
            const int type = gCRand.Next() % 100 < 51 ? kSmallBurst : kLargeBurst;
            mBoard.AddEffect(type, o.mX, o.mY, o.mLayer, false, 0, BurstColour(o.mType));
        }
        Play(FIREWORK_SND, float(o.mX));
        if (mBoard.mMissionType == kMissionTypeTargets) {
            // Targets stay: they dive and come up again later.
            if (o.mValue != 0) {
                // The gain is multiplied, but the popup below shows the plain mValue.
                const int gain = o.mValue * multiplier;
                mBoard.mScoreGauge->SetValue(mBoard.mScoreGauge->mTarget + float(gain), -1.0f);
                mBoard.mScore = SaturatingAdd(mBoard.mScore, gain);
                ++mBoard.mNumShipsHit;
                Popup(FormatString("%5d", o.mValue), o.mX, o.mY - 10);
            }
            // The target stays in the list, skipped for a random 300 to 499 while mSubmerged is
            // non-zero.
            o.mSubmerged = gCRand.Next() % 200 + 300;
            ++it;
        } else {
            // Other objects grant the bonus of their type for kBonusSeconds, unless the level is
            // over. They are then removed; erase returns the next element, so the loop goes on.
            if (!mBoard.IsLevelOver()) mBoard.ApplyBonus(o.mType, kBonusSeconds, o.mX, o.mY);
            it = mBoard.mSeaObjects.erase(it);
        }
        if (t.kind == 9) Ricochet(t);
        // A non-laser torpedo is spent on the first object it hits, while a laser goes on through
        // the rest of the list.
        if (!PiercingLaser(t)) return true;
    }
    return false;
}

bool Strikes::HitShips(Torpedo& t)
{
    const float band = mBoard.mBonus.active[kBonusLaser] ? 9.0f : 3.0f;
    // Sailing ships first; a torpedo reaches the sinking ones only when it hit none of those.
    bool hit = false;
    // Two passes over the ships: sailing ones first, then sinking ones.
    for (const bool sinking : {false, true}) {
        if (hit) break;
        for (const auto& entry : mBoard.mShips) {
            Ship& ship = *entry;
            if (ship.gone || (ship.state == kShipSinking) != sinking) continue;
            if (std::fabs(t.pos.mY - float(LayerY(ship))) >= band) continue;
            // A damaged ship is drawn broken: its ends no longer count.
            const int margin = ship.hitCount == 0 ? 0 : ship.frameWidth / 10;
            const bool across = ship.x + float(margin) <= t.pos.mX + 5.0f &&
                                t.pos.mX <= ship.x + float(ship.frameWidth - margin);
            // A torpedo gets one chance at each ship, so a piercing one cannot strike it again.
            if (ship.lastTorpedoId == t.id) continue;
            // The ship is marked before the overlap test, so a torpedo in the band but beside the
            // ship also uses up its chance at it.
            ship.lastTorpedoId = t.id;
            if (!across) continue;
            hit = true;
            // A spent torpedo returns at once; a piercing one keeps looking, and only within the
            // pass it is in.
            if (StrikeShip(t, ship)) return true;
        }
    }
    return false;
}

bool Strikes::StrikeShip(Torpedo& t, Ship& ship)
{
    if (Pierces(t)) {
        ++t.hits;
        // Each ship passed cuts a piercing torpedo's damage to eight tenths, e.g. 50 to 40.
        t.factor = t.factor / 10 * 8;
    }
    PlayShipSound(ship, mBoard.mWetSoundTurn);
    // The first hit counts the ship as injured. Sink takes it off that count again.
    if (ship.hitCount == 0) ++mBoard.mNumshipsInjured;
    ++ship.hitCount;

    // A ship already sinking earns nothing more, and the hospital ship earns nothing at all.
    int points = 0;
    if (ship.state != kShipSinking) {
        // A hospital ship takes no damage, gives no points and shows no popup or explosion. Only a
        // laser passes on through it, and only kind 9 bounces off it, so kinds 3 and 4 are spent
        // here.
        if (ship.hospital) {
            mBoard.mHospitalShipHit = true;
            ++mBoard.mTorpedoHits;
            if (t.kind == 9) Ricochet(t);
            return !PiercingLaser(t);
        }
        // Damage is clamped at zero, and reaching exactly zero sinks the ship.
        ship.hitPoints = std::max(ship.hitPoints - t.factor, 0.0f);
        if (ship.hitPoints == 0.0f) {
            Sink(ship);
            points = SinkPoints(ship);
        } else {
            // A damaged ship slows to 75% of its speed, or to 90% under the laser.
            ship.speed *= mBoard.mBonus.active[kBonusLaser] ? 0.9f : 0.75f;
            AttachSmoke(t, ship);
            points = DamagePoints(ship);
        }
    }

    // Rounds down to tens, e.g. 75 becomes 70.
    points = points / 10 * 10;
    AddPoints(points);
    // Sink has already set the state, so the fatal hit gets the "!" mark. A ship already sinking
    // scores 0 and shows no popup at all.
    const std::string text = FormatString(ship.state == kShipSinking ? "%5d!" : "%5d", points);
    ship.popupToggle = !ship.popupToggle;
    if (points != 0) Popup(text, int(t.pos.mX), LayerY(ship) - 10);
    // The big-target banner starts at most once per board through torpedo hits.
    if (ship.bigTarget && !mBoard.mBigTargetShown) {
        mBoard.mBigTargetShown = true;
        mBoard.mBigTargetBanner = true;
        mBoard.mBigTargetBannerTime = 0;
    }
    Explode(int(t.pos.mX), LayerY(ship), ship.depth);
    ++mBoard.mTorpedoHits;

    if (Ricochets(t)) Ricochet(t);
    return !Pierces(t);
}

void Strikes::Sink(Ship& ship)
{
    // Under the pace goal, weighted sinks accumulate only after the goal's half-way mark.
    if (mRow.mGoalKind == kGoalPace && mBoard.mGoalHalfReached) {
        const float weight = PaceWeight(mBoard.mBonus);
        mBoard.mFloatNumShipsHit += weight;
        plat::DebugOutput(
            FormatString("sank [%5.3f] total [%5.3f]\n", double(weight), double(mBoard.mFloatNumShipsHit)));
    }
    ++mBoard.mNumShipsHit;
    LessInjured();
    if (PlayerProfile* profile = Profile()) ++profile->mShipsDown;
    ship.state = kShipSinking;
    CountSunk(ship);
    if (mRow.mGoalKind == kGoalPace) mBoard.AdvanceProgressGauge();
}

// Every sink is counted, whatever the goal: the target goal's gauge is set from this count,
// and counted under the pace goal alone it would stay at 0 while the targets sink.
void Strikes::CountSunk(const Ship& ship)
{
    const int sunk = ++gShipTypeKills[ship.typeRow].mSunk;
    if (mRow.mGoalKind != kGoalTarget || ship.typeRow != mRow.mTargetShipRow) return;
    mBoard.mTargetSunk = true;
    mBoard.mScoreGauge->SetValue(float(sunk), -1.0f);
}

void Strikes::PlayShipSound(Ship& ship, bool& wetTurn)
{
    int sound = 0;
    if (ship.state == kShipSailing) {
        // Sailing ships alternate between the two wet sounds through the caller's toggle. Other
        // ships step through medium, small and big dry sounds by soundStep, which starts on big
        // from 0. The sound is panned at the image's centre.
        sound = wetTurn ? EXPLOSION_WET_2_SND : EXPLOSION_WET_1_SND;
        wetTurn = !wetTurn;
    } else {
        sound = ship.soundStep == 1 ? EXPLOSION_DRY_MEDIUM_SND
                : ship.soundStep == 2 ? EXPLOSION_DRY_SMALL_SND
                                      : EXPLOSION_DRY_BIG_SND;
        ship.soundStep = (ship.soundStep + 1) % 3;
    }
    Play(sound, ship.x + float(ImageWidth(ship)) / 2.0f);
}

// Smoke rises near where the torpedo struck, alternating two kinds and two spans of the
// hull, kept on the ship's picture.
void Strikes::AttachSmoke(const Torpedo& t, Ship& ship)
{
    struct Span {
        int lo, hi;
    };
    static constexpr Span kSpans[2][2] = {{{3, 18}, {35, 48}}, {{0, 58}, {47, 100}}};
    // mSmokeSide flips sign on each call, so the smoke kind and the span pair alternate.
    const bool variant = mBoard.mSmokeSide != 1;
    const bool fromRight = ship.side == 0;
    const Span span = kSpans[variant][fromRight ? 0 : 1];
    const int width = ImageWidth(ship);
    // Centres the span on the strike point within the picture. Example: span {3, 18} has midpoint
    // 10, so a strike 150 pixels into the ship gives x = 140.
    int x = int(t.pos.mX - ship.x) - ((span.hi - span.lo) / 2 + span.lo);
    // The smoke is then pulled in from the right edge and kept at least 10 pixels from the left.
    // Pictures narrower than 102 pixels use a fixed offset of 6 or -6 instead.
    if (width < x + span.hi) x = width - span.hi - 10;
    if (x < 10) x = 10;
    if (width - 100 < 2) x = fromRight ? 6 : -6;
    plat::DebugOutput(FormatString("1. Anim inj smoke x[%d] y[%d]\n", x, 0));
    mBoard.AddAttachedEffect(variant ? kSmokeVariant : kSmoke, x, 0, ship.depth, false, &ship, ship.side == 1);
    mBoard.mSmokeSide = -mBoard.mSmokeSide;
}

void Strikes::AwardChest()
{
    mBoard.RemoveBonus(kBonusChest);
    // Pays 1000, 2000, 3000 or 4000 at random. It adds to mScore alone, without touching bonus
    // points, the shown score or the gauge.
    const int points = int(RandomNext() % 4 + 1) * kChestUnit;
    mBoard.mBonus.active[kBonusChest] = false;
    mBoard.mScore = SaturatingAdd(mBoard.mScore, points);
    Popup(FormatString("%5d", points), mBoard.mBonus.chestX, mBoard.mBonus.chestY - 10);
}

void Strikes::Blast(Ship& ship)
{
    // The hospital ship is only flagged; it is neither sunk nor scored.
    if (ship.hospital) {
        mBoard.mHospitalShipHit = true;
        return;
    }
    PlayShipSound(ship, mBoard.mBlastSoundTurn);
    if (ship.state == kShipSailing) {
        // An injured sailing ship leaves the injured count, as it is now sinking.
        if (ship.hitCount > 0) LessInjured();
        ship.hitCount = kBlastHitCount;
        ++mBoard.mNumShipsHit;
        if (PlayerProfile* profile = Profile()) ++profile->mShipsDown;
        ship.hitPoints = 0.0f;
        // The gauge advances whatever the goal kind; Sink advances it only under the pace goal.
        mBoard.AdvanceProgressGauge();
        ship.state = kShipSinking;
        // Counted as a torpedo's sink is: a target ship that a blast sends down fulfils the
        // target goal, and the gauge shows the target type's count. A blast that only
        // counted the type would leave the mission unwinnable once it took the target.
        CountSunk(ship);

        int points = SinkPoints(ship);
        // A negative result is replaced by 100 before rounding to tens.
        if (points < 0) points = 100;
        points = points / 10 * 10;
        AddPoints(points);
        if (points != 0) Popup(FormatString("%5d", points), int(CentreX(ship)), LayerY(ship) - 10);
    }
    // Ships already sinking still get the sound, the banner and the explosion, but no points.
    if (ship.bigTarget) {
        mBoard.mBigTargetBanner = true;
        mBoard.mBigTargetBannerTime = 0;
    }
    Explode(int(CentreX(ship)), LayerY(ship), ship.depth);
}

}  // namespace

void Board::HandleShipHits()
{
    Strikes strikes(*this, Row());
    for (auto it = mTorpedoes.begin(); it != mTorpedoes.end();) {
        Torpedo& t = **it;
        // Short-circuit order matters: a torpedo stopped by scenery never reaches the sea objects,
        // and one spent on an object never reaches the ships. erase returns the next torpedo.
        const bool spent = strikes.HitObstacle(t) || strikes.HitSeaObjects(t) || strikes.HitShips(t);
        it = spent ? mTorpedoes.erase(it) : std::next(it);
    }
}

void Board::ApplyAreaBonuses()
{
    Strikes strikes(*this, Row());
    // The chest pays out on the first call after it becomes active.
    if (mBonus.active[kBonusChest]) strikes.AwardChest();

    if (mFlashLevel != -1) {
        // The flash rises by 10 from 0 to a cap of 80, then falls by 3 (77, 74, … 2) until it
        // would drop below 1. It then switches off at -1.
        mFlashLevel += mFlashStep;
        if (mFlashStep > 0 && mFlashLevel > 79) {
            mFlashLevel = 80;
            mFlashStep = -3;
        } else if (mFlashStep < 0 && mFlashLevel < 1) {
            mFlashLevel = -1;
            mFlashStep = 15;
        }
    }

    const bool mine = mBonus.active[kBonusMine];
    const bool blast = mBonus.active[kBonusBlast];
    if (!mine && !blast) return;
    // The blast also wipes out every torpedo and sea object in flight.
    if (blast) {
        RemoveBonus(kBonusBlast);
        mFlashLevel = 0;
        mFlashStep = 10;
        mTorpedoes.clear();
        mSeaObjects.clear();
    }
    if (mine) RemoveBonus(kBonusMine);
    for (const auto& entry : mShips) {
        Ship& ship = *entry;
        if (ship.gone) continue;
        // The mine reaches only its neighbourhood; the blast reaches every ship.
        if (!blast && (std::fabs(CentreX(ship) - float(mBonus.mineX)) > kMineReachX ||
                       std::abs(LayerY(ship) - mBonus.mineY) > kMineReachY))
            continue;
        // Example: a mine at (400, 300) reaches ships centred from x 150 to 650 whose layer y lies
        // from 250 to 350.
        strikes.Blast(ship);
    }
    // Both flags are cleared here directly, so neither area bonus fires again on the next call.
    mBonus.active[kBonusMine] = false;
    mBonus.active[kBonusBlast] = false;
}

}  // namespace Lumo
