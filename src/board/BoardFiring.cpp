// Firing: the mouse release, the launcher's readiness and the gap between shots, the torpedo
// and laser ammunition, what a new torpedo is by the active bonus, the paired shot from two
// tubes, and the reload start once the ammunition of the current mode runs out.
#include "board/Board.h"

#include <iterator>

#include "board/ProgressBar.h"
#include "board/Torpedo.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"

namespace Lumo {

namespace {

constexpr int kFirstReloadPeriods = 5;
constexpr int kTubeShift = -10;
constexpr float kPairShiftX = -10.0f;

// Serial numbers of the torpedoes of the whole run.
int gTorpedoCounter = 0;
// The two tubes take turns: the x shift of the next shot's paths, kTubeShift or 0.
int gTubeOffset = kTubeShift;

struct TorpedoTraits {
    int bonus;  // -1: whatever is active
    float speed;
    float factor;
    int kind;
};

// The first row whose bonus is active wins.
constexpr TorpedoTraits kTorpedoTraits[] = {{kBonusFastTorpedoes, 2.2f, 0.6f, 1},
                                            {kBonusRicochet, 1.5f, 0.85f, 4},
                                            {kBonusPiercing, 1.5f, 0.85f, 3},
                                            {kBonusHeavyTorpedoes, 0.9f, 2.0f, 2},
                                            {-1, 1.25f, 1.0f, 0}};
constexpr TorpedoTraits kLaserTraits[] = {{kBonusFastTorpedoes, 6.0f, 0.15f, 6},
                                          {kBonusHeavyTorpedoes, 6.0f, 0.6f, 7},
                                          {kBonusRicochet, 4.0f, 0.5f, 9},
                                          {kBonusPiercing, 4.0f, 0.4f, 8},
                                          {-1, 6.0f, 0.3f, 5}};

// Half the distance between the two paths of a paired shot, by sector.
constexpr Vector2 kPairOffsets[kTorpedoSectors] = {
    {8, -8},  {8, -8},  {8, -8},  {8, -8},  {8, -8},  {8, -8},  {8, -7},  {7, -7},  {7, -7},
    {8, -6},  {8, -5},  {8, -5},  {8, -5},  {9, -4},  {9, -4},  {9, -3},  {10, -3}, {10, -3},
    {10, -2}, {10, -2}, {11, -1}, {11, -1}, {12, 0},  {12, 0},  {13, 0},  {14, 0}};

#define LUMO_SECTORS(b)                                                                                       \
    {&b##0,  &b##1,  &b##2,  &b##3,  &b##4,  &b##5,  &b##6,  &b##7,  &b##8,  &b##9,  &b##10, &b##11, &b##12, \
     &b##13, &b##14, &b##15, &b##16, &b##17, &b##18, &b##19, &b##20, &b##21, &b##22, &b##23, &b##24, &b##25}
// Sprite and wake by mode (torpedo, laser) and sector.
Image** const kShotImages[2][kTorpedoSectors] = {LUMO_SECTORS(IMAGE_TORPEDO), LUMO_SECTORS(IMAGE_LASER)};
Image** const kShotWakes[2][kTorpedoSectors] = {LUMO_SECTORS(IMAGE_TORPEDOW), LUMO_SECTORS(IMAGE_LASERW)};
#undef LUMO_SECTORS

const TorpedoTraits& TraitsFor(const BonusState& bonus, bool laser)
{
    const auto& table = laser ? kLaserTraits : kTorpedoTraits;
    for (const TorpedoTraits& row : table)
        if (row.bonus < 0 || bonus.active[row.bonus]) return row;
    return table[std::size(table) - 1];
}

Vector2 Shifted(const Vector2& point, float dx, float dy) { return {point.mX + dx, point.mY + dy}; }

}  // namespace

void Board::MouseUp(int, int, int)
{
    // Any button fires; autofire fires by itself.
    if (mLevelOver || mBonus.active[kBonusAutofire] || mGameplayAndAnimationsArePaused) return;
    FireTorpedo();
}

void Board::FireTorpedo()
{
    if (mReloading || mLauncherTint < 255 || mLauncherOffset > 0) return;
    const bool laser = mBonus.active[kBonusLaser];
    // Each mode spends only its own ammunition, so neither count goes below zero.
    const int ammo = laser ? AutoAmmo : mMagazine;
    if (mNow >= mNextShotTime && ammo > 0) {
        const int count = mBonus.active[kBonusTwoTorpedoes] && ammo >= 2 ? 2 : 1;
        const TorpedoFrame& frame = gTorpedoFrames[mLauncherSector];
        Vector2 starts[2] = {frame.mStart};
        Vector2 ends[2] = {frame.mEnd};
        if (count == 2) {
            const Vector2& d = kPairOffsets[mLauncherSector];
            starts[0] = Shifted(frame.mStart, d.mX, d.mY);
            ends[0] = Shifted(frame.mEnd, d.mX, d.mY);
            starts[1] = Shifted(frame.mStart, -d.mX, -d.mY);
            ends[1] = Shifted(frame.mEnd, -d.mX, -d.mY);
            for (int i = 0; i < 2; ++i) {
                starts[i].mX += kPairShiftX;
                ends[i].mX += kPairShiftX;
            }
        }
        const int sound = !laser ? TORPEDO_LAUNCH_SND : count == 2 ? LASER_DOUBLE_SND : LASER_SINGLE_SND;
        mApp->PlaySoundPanned(sound, 0.0f, 1.0f, false);
        gTubeOffset = gTubeOffset == kTubeShift ? 0 : kTubeShift;

        const TorpedoTraits& traits = TraitsFor(mBonus, laser);
        const int n = mLauncherSector >= 1 && mLauncherSector < kTorpedoSectors ? mLauncherSector : 0;
        for (int i = 0; i < count; ++i) {
            if (laser) ShowAutoAmmo(AutoAmmo - 1);
            else --mMagazine;
            auto t = std::make_unique<Torpedo>();
            t->id = gTorpedoCounter++;
            t->sector = mLauncherSector;
            t->start = Shifted(starts[i], float(gTubeOffset), 0.0f);
            t->end = Shifted(ends[i], float(gTubeOffset), 0.0f);
            t->pos = t->start;
            t->depth = (t->pos.mY - 100.0f) / float(gGameHeight) + 0.1f;
            t->speed = traits.speed;
            t->factor = traits.factor;
            t->kind = traits.kind;
            t->laser = laser;
            t->image = *kShotImages[laser][n];
            t->wakeImage = *kShotWakes[laser][n];
            mTorpedoes.push_back(std::move(t));
        }
        mLastShotTime = mNow;
        mNextShotTime = mNow + (laser ? mLaserShotGap : mMinTimeBetweenTorpedoes);
    }
    StartReloadWhenEmpty();
}

void Board::StartReloadWhenEmpty()
{
    // The laser recharges at once; the torpedo tubes first wait five periods.
    if (mBonus.active[kBonusLaser]) {
        if (AutoAmmo > 0) return;
        mReloadDue = mNow + mReloadPeriod;
    } else {
        if (mMagazine > 0) return;
        mReloadDue = mNow + kFirstReloadPeriods * mReloadPeriod;
    }
    mReloading = true;
}

void Board::ShowAutoAmmo(int ammo)
{
    SetAutoAmmo(ammo);
    mAmmoGauge->SetValueInt(ammo * 50, -1);
    mAmmoGauge2->SetValueInt(ammo * 50, -1);
}

}  // namespace Lumo
