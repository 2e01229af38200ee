// Bonuses: applying a kind, its timer, the bookkeeping of bonuses out on the sea, and the
// random drop of a new floating bonus.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <numeric>

#include "base/CRand.h"
#include "board/Board.h"
#include "board/ProgressBar.h"
#include "board/SeaObject.h"
#include "game/GameApp.h"
#include "game/PlayerProfile.h"
#include "platform/DebugLog.h"

namespace Lumo {

namespace {

// The extra life's kind: after the flag loop, DropRandomBonus scores it by the player's lives
// rather than by a mission flag.
constexpr int kBonusExtraLife = 13;
constexpr int kBonusCounts = kBonusKinds + 1;
// A timer holding this value is never stepped, so its bonus stays on; ApplyBonus sets it for a
// duration of -1.
constexpr int32_t kNoExpiry = 9999;
// Timers count updates: a 5-second bonus gets 500, and a 5-second laser gets 1500 with the factor
// below.
constexpr int kUpdatesPerSecond = 100;
constexpr int kLaserSecondsFactor = 3;
constexpr int kMissionTypeBigTarget = 2;
// Once the added counts sum to 11 or more, no further bonus is dropped.
constexpr int kMaxBonusesOut = 11;
// The roll of Next() % 1000 goes on for values 0 to 900, so 901 of its 1000 outcomes lead to a
// drop.
constexpr int kDropChance = 900;  // of 1000
constexpr int kFlagMayDrop = 1;
constexpr int kLaserCharges = 20;
constexpr int kSeaObjectPhases = 500;

// Only one of the torpedo kinds is ever on: each ends the other three.
constexpr int kTorpedoKinds[] = {kBonusFastTorpedoes, kBonusHeavyTorpedoes, kBonusPiercing, kBonusRicochet};
// The timed kinds in the order their timers step.
constexpr int kTimedKinds[] = {kBonusFastTorpedoes, kBonusTwoTorpedoes, kBonusHeavyTorpedoes, kBonusPiercing,
                               kBonusRicochet,      kBonusLaser,        kBonusAutofire,       kBonusFastReload,
                               kBonusSlowShips,     kBonusDoublePoints};

bool IsTorpedoKind(int kind)
{
    return std::find(std::begin(kTorpedoKinds), std::end(kTorpedoKinds), kind) != std::end(kTorpedoKinds);
}

}  // namespace

void Board::ResetBonuses() { mBonus = BonusState{}; }

// vsnprintf writes at most 255 characters plus the terminator, so longer lines are cut; a negative
// result gives an empty string.
std::string Board::FormatBonusTrace(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    return length < 0 ? std::string() : std::string(line);
}

// Kinds outside 0 to kBonusKinds are ignored. Blasts and mines also keep their own counts, which
// the drop checks instead of the added count.
void Board::AddBonus(int kind)
{
    if (kind < 0 || kind >= kBonusCounts) return;
    const int before = mBonus.added[kind];
    plat::DebugOutput(FormatBonusTrace("*** add bonus [%d] count [%d]->[%d]\n", kind, before, before + 1));
    mBonus.added[kind] = before + 1;
    if (kind == kBonusBlast) ++mBonus.blastCount;
    if (kind == kBonusMine) ++mBonus.mineCount;
}

void Board::RemoveBonus(int kind)
{
    if (kind < 0 || kind >= kBonusCounts) return;
    const int before = mBonus.added[kind];
    plat::DebugOutput(FormatBonusTrace("@@@ rem bonus [%d] count [%d]->[%d]\n", kind, before, before - 1));
    mBonus.added[kind] = before - 1;
    if (kind == kBonusBlast) --mBonus.blastCount;
    if (kind == kBonusMine) --mBonus.mineCount;
}

// The kind is counted first, so every in-range kind, the extra life included, raises its added
// count.
void Board::ApplyBonus(int kind, int duration, int x, int y)
{
    AddBonus(kind);
    switch (kind) {
    case kBonusLaser:
        // The laser lasts three times as long per second.
        mBonus.active[kind] = true;
        mBonus.timer[kind] = duration == -1 ? kNoExpiry : duration * kUpdatesPerSecond * kLaserSecondsFactor;
        break;
    case kBonusChest:
        mBonus.active[kind] = true;
        mBonus.chestX = x;
        mBonus.chestY = y;
        break;
    case kBonusMine:
        mBonus.active[kind] = true;
        mBonus.mineX = x;
        mBonus.mineY = y;
        break;
    case kBonusBlast:
        mBonus.active[kind] = true;
        break;
    case kBonusFastTorpedoes:
    case kBonusTwoTorpedoes:
    case kBonusHeavyTorpedoes:
    case kBonusAutofire:
    case kBonusFastReload:
    case kBonusSlowShips:
    case kBonusDoublePoints:
    case kBonusPiercing:
    case kBonusRicochet:
        mBonus.timer[kind] = duration == -1 ? kNoExpiry : duration * kUpdatesPerSecond;
        mBonus.active[kind] = true;
        // Only the other torpedo kinds' flags and timers are cleared; their added counts are left
        // as they were.
        if (IsTorpedoKind(kind)) {
            for (int other : kTorpedoKinds) {
                if (other == kind) continue;
                mBonus.active[other] = false;
                mBonus.timer[other] = 0;
            }
        }
        // Set now so that the effect holds before the next UpdateBonusTimers, which recomputes
        // both from the active flags.
        if (kind == kBonusSlowShips) mBonus.shipSpeedFactor = 0.5f;
        if (kind == kBonusDoublePoints) mBonus.scoreMultiplier = 2;
        break;
    default:  // the extra life is counted and nothing more
        break;
    }
}

// Trace: a timer at 1 falls to 0, RemoveBonus lowers the count, and the kind goes inactive; a
// timer already at 0 only clears the active flag.
void Board::TickBonusTimer(int kind)
{
    int32_t& timer = mBonus.timer[kind];
    if (timer == kNoExpiry) return;
    if (timer > 0 && --timer == 0) RemoveBonus(kind);
    if (timer < 1) {
        timer = 0;
        mBonus.active[kind] = false;
    }
}

void Board::UpdateBonusTimers()
{
    for (int kind : kTimedKinds) TickBonusTimer(kind);
    mBonus.shipSpeedFactor = mBonus.active[kBonusSlowShips] ? 0.5f : 1.0f;
    mBonus.scoreMultiplier = mBonus.active[kBonusDoublePoints] ? 2 : 1;
}

void Board::DropRandomBonus(int x, int y, int depth)
{
    // Four gates in turn: a decided level, a big-target mission, the cap on bonuses out, and the
    // chance roll.
    if (IsLevelOver() || mMissionType == kMissionTypeBigTarget) return;
    if (std::accumulate(std::begin(mBonus.added), std::end(mBonus.added), 0) >= kMaxBonusesOut) return;
    if (gCRand.Next() % 1000 > kDropChance) return;

    const MissionRow& row = Row();
    int score[kBonusCounts];
    std::fill(std::begin(score), std::end(score), -1);
    for (int kind = 0; kind < kBonusKinds; ++kind) {
        if (row.mBonusFlags[kind] != kFlagMayDrop) continue;
        if (kind == kBonusMine) {
            // Mines draw 0 to 599 and blasts 0 to 299, against 0 to 999 for the rest, so they win
            // less often; each scores only while none is out.
            if (mBonus.mineCount == 0) score[kind] = gCRand.Next() % 600;
        } else if (kind == kBonusBlast) {
            if (mBonus.blastCount == 0) score[kind] = gCRand.Next() % 300;
        } else if (mBonus.added[kind] < 1) {
            score[kind] = gCRand.Next() % 1000;
        }
    }
    // The last life makes the extra life a sure pick, unless two are out already.
    const int lives = mApp->mProfile ? mApp->mProfile->mLives : 0;
    // With two lives the extra life competes at random if none is out; with one life its 1000
    // beats every random score (at most 999) unless two are out.
    if (lives == 2 && mBonus.added[kBonusExtraLife] == 0) score[kBonusExtraLife] = gCRand.Next() % 1000;
    else if (lives == 1 && mBonus.added[kBonusExtraLife] < 2) score[kBonusExtraLife] = 1000;

    int winner = -1;
    // The strict comparison keeps the lower kind on a tie; -1 marks a kind that may not drop.
    for (int kind = 0; kind < kBonusCounts; ++kind)
        if (score[kind] > -1 && (winner < 0 || score[kind] > score[winner])) winner = kind;
    if (winner < 0) return;

    // The kind is counted when dropped, not when picked up, so it holds a place under the cap
    // while it floats.
    mLastDroppedBonus = winner;
    AddBonus(winner);
    if (winner == kBonusLaser) {
        SetAutoAmmo(kLaserCharges);
        mAmmoGauge->SetValueInt(kLaserCharges * 50, -1);
        mAmmoGauge2->SetValueInt(kLaserCharges * 50, -1);
    }
    auto object = std::make_unique<SeaObject>();
    object->Init(winner, x, y, depth, mPlayCounter % kSeaObjectPhases, 0);
    mSeaObjects.push_back(std::move(object));
}

}  // namespace Lumo
