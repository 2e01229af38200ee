// Ships: their creation from a ship-type row, the scripted spawns of the big-target,
// blockade and target-practice missions, the random generator of the other missions,
// sinking, the foam cels and the number of ships allowed at once.
#include <algorithm>
#include <climits>

#include "base/CRand.h"
#include "base/CommonUtils.h"
#include "base/GameLog.h"
#include "board/Board.h"
#include "board/SeaObject.h"
#include "board/Ship.h"
#include "board/ShipLayer.h"
#include "catalogue/ResourceIds.h"
#include "game/GameApp.h"
#include "graphics/Image.h"

namespace Lumo {

namespace {

constexpr int kMissionTypeHospital = 1;
constexpr int kMissionTypeBigTarget = 2;
constexpr int kMissionTypeTargets = 7;
constexpr int kMissionTypeBlockade = 9;
constexpr int kFirstHospitalLayer = 8;
constexpr int kLastHospitalLayer = 10;
constexpr float kHospitalHitPoints = 0.001f;
constexpr int kBigTargetKind = 1;
constexpr int kBigTargetLayer = 9;
constexpr int kLayerPastTheTable = 13;
constexpr int kLayerPastTheTableScore = 950;
constexpr int kBigTargetMargin = 80;
constexpr int kEscortFirstRow = 14;
constexpr int kEscortRows = 4;
constexpr int kEscortLayers[3] = {1, 2, 3};
constexpr int kEscortSides[3] = {1, 0, 1};
constexpr int kEscortIntervalGrowth = 3;
constexpr uint32_t kGeneratorHorizonMs = 10000;  // a due time further ahead has wrapped
constexpr float kSpeedFactorGrowth = 0.005f;
constexpr int kSinkHoldFrame = 7;
// How long a sinking ship rests at its hold frame before it goes under; the rules name the
// hold but give no length. A second shows the ship broken at the waterline without stalling
// the layer it frees.
constexpr uint32_t kSinkHoldMs = 1000;
constexpr int kSinkCycle = 15;  // the smooth step's sinking: a frame on three steps of fifteen
constexpr int kSinkAlphaStep = 50;
constexpr int kSinkBonusPoints = 10000;
constexpr int kSeaObjectPhases = 500;

uint32_t gShipCounter = 0;

// Ship ids count up from 1 and never come back to 0, which means no ship.
int32_t NextShipId()
{
    if (++gShipCounter == 0) ++gShipCounter;
    return int32_t(gShipCounter);
}

Image* Bound(Image** id) { return id ? *id : nullptr; }

// Board times wrap; the sign of the difference says which comes first.
bool Reached(uint32_t now, uint32_t due) { return int32_t(now - due) >= 0; }

}  // namespace

void Board::CreateShip(char, int side, int layer, int row, float speed, float hitPoints)
{
    // Every creation asked for counts, one whose row or layer is out of range or whose
    // pictures are not loaded yet too.
    ++mShipsCreated;
    if (row < 0 || row >= kShipTypeRows) return;
    CreateShipOfType(gShipTypeTable[row], row, side, layer, speed, hitPoints);
}

void Board::CreateShipOfType(const ShipTypeRow& type, int row, int side, int layer, float speed, float hitPoints)
{
    if (layer < 0 || layer >= kShipLayerCount) return;
    auto ship = std::make_unique<Ship>();
    ship->id = NextShipId();
    const bool hospital = mMissionType == kMissionTypeHospital && !mHospitalShipOnScreen &&
                          layer >= kFirstHospitalLayer && layer <= kLastHospitalLayer;
    if (hospital) {
        ship->hospital = true;
        ship->hitPoints = kHospitalHitPoints;
    } else {
        ship->escapeCode = 2;
        ship->kind = type.mKind;
        ship->hitPoints = hitPoints != 0.0f ? hitPoints : type.mHitPoints;
    }
    ship->maxHitPoints = type.mHitPoints;
    ship->image = Bound(type.mBaseImage);
    ship->secondImage = Bound(type.mSecondImage);
    ship->frameCount = std::clamp(type.mFrameCount, 0, kMaxShipFrames);
    ship->hullHeight = int(type.mHeight / 1.5);
    ship->foamImage = IMAGE_FOAM;
    ship->trailImage = IMAGE_TRAIL;
    for (int i = 0; i < 4; ++i) ship->offsets[i] = Point{type.mOffsets[2 * i], type.mOffsets[2 * i + 1]};
    GameLogWrite(FormatString("Ship [%s][%d], num_anim_frames[%d]\n", type.mName ? type.mName : "", ship->id,
                              ship->frameCount));
    for (int f = 0; f < ship->frameCount; ++f) {
        ship->frames[f] = Bound(type.mFrames[f]);
        GameLogWrite(FormatString("image[%d] = [%x]\n", f, unsigned(reinterpret_cast<uintptr_t>(ship->frames[f]))));
    }
    GameLogWrite("-------------\n");

    // Without its first picture the ship's group is not loaded yet: no ship.
    Image* first = ship->frameCount > 0 ? ship->frames[0] : nullptr;
    if (!first) return;
    ship->soundStep = 0;
    ship->typeRow = row;
    ship->frameWidth = first->GetCelWidth();
    ship->layer = layer;
    ship->side = side;
    gShipLayers[layer].mOccupant = ship.get();
    ship->depth = gShipLayers[layer].mNumber;
    ship->state = kShipSailing;
    ship->hitCount = 0;
    ship->bigTarget = type.mKind == kBigTargetKind;
    if (ship->bigTarget) {
        const int span = std::max(gGameWidth - 2 * kBigTargetMargin - first->GetWidth(), 1);
        ship->x = float(gCRand.Next() % span + kBigTargetMargin);
        ship->speed = 0.0f;
        ship->alpha = 0;
    } else {
        ship->x = side == 0 ? float(gGameWidth) : float(-ship->frameWidth);
        ship->speed = (side == 0 ? -speed : speed) * Row().mShipSpeed;
        ship->alpha = 255;
    }
    // The flag follows the ship that was really placed, so a missing picture cannot leave
    // a hospital ship on record that nobody sees.
    if (hospital) mHospitalShipOnScreen = true;
    mShips.push_back(std::move(ship));
}

void Board::SpawnTargets()
{
    if (mMissionType == kMissionTypeTargets) {
        if (!mFirstSpawn) return;
        mFirstSpawn = false;
        SeaObjectSpawnRow rows[10];
        BuildSeaObjectTable(rows);
        for (int k = 0; k < 10; ++k) {
            for (int j = 0; j < rows[k].mCount; ++j) {
                auto object = std::make_unique<SeaObject>();
                object->Init(rows[k].mKind, rows[k].mX[j], gShipLayers[k].mY, rows[k].mLayer,
                             mPlayCounter % kSeaObjectPhases, rows[k].mValue);
                mSeaObjects.push_back(std::move(object));
            }
        }
        return;
    }
    if (mMissionType != kMissionTypeBigTarget && mMissionType != kMissionTypeBlockade) return;
    if (mMissionType == kMissionTypeBigTarget && !mTargetShipPresent) {
        mBigShipSide = !mBigShipSide;
        mTargetShipPresent = true;
        CreateShip(0, mBigShipSide ? 1 : 0, kBigTargetLayer, Row().mTargetShipRow, 1.0f, 0.0f);
    }
    if (!mSpawnDue) return;
    mSpawnCountdown = mSpawnInterval;
    mSpawnDue = false;
    if (mEscortStep == 0) mSpawnInterval += kEscortIntervalGrowth;
    const int row = kEscortFirstRow + gCRand.Next() % kEscortRows;
    CreateShip(0, kEscortSides[mEscortStep], kEscortLayers[mEscortStep], row, 1.0f, 1.0f);
    mEscortStep = (mEscortStep + 1) % 3;
}

bool Board::LayerOpen(int layer) const
{
    return layer >= 1 && layer <= kShipLayerCount && !gShipLayers[layer - 1].mOccupant && mLayerEnabled[layer - 1];
}

int Board::PickShipRow()
{
    int score[kShipTypeRows] = {};
    for (int r = 0; r < kShipTypeRows; ++r) {
        if (!mAllowedShips[r]) continue;
        for (int layer = gShipTypeTable[r].mFirstLayer; layer <= gShipTypeTable[r].mLastLayer; ++layer) {
            // A hospital mission gives a row reaching layer 13 a fixed 950 for it. That layer
            // has no slot to be free or enabled, so it is not asked, and nothing is rolled.
            if (mMissionType == kMissionTypeHospital && layer == kLayerPastTheTable) score[r] = kLayerPastTheTableScore;
            else if (LayerOpen(layer)) score[r] = gCRand.Next() % 1000 + 1;
        }
    }
    // Rows beyond the groups loaded so far have no pictures yet.
    const int loaded = mApp->mShipsLoaded.load();
    int best = -1;
    for (int r = 0; r < kShipTypeRows && r < loaded; ++r) {
        if (score[r] == 0) continue;
        if (mBigTargetPresent && gShipTypeTable[r].mKind == kBigTargetKind) continue;
        if (best < 0 || score[r] > score[best]) best = r;
    }
    return best;
}

int Board::PickShipLayer(const ShipTypeRow& type)
{
    if (type.mFirstLayer == type.mLastLayer) return type.mFirstLayer;
    // A row can score on layer 13 with none of its layers open; then no layer (0) is
    // passed on and nothing is placed, rather than a second ship on a taken layer.
    int best = 0, bestRoll = 0;
    for (int layer = type.mFirstLayer; layer <= type.mLastLayer; ++layer) {
        if (!LayerOpen(layer)) continue;
        const int roll = gCRand.Next() % 1000 + 1;
        if (roll > bestRoll) {
            bestRoll = roll;
            best = layer;
        }
    }
    return best;
}

void Board::GenerateShips()
{
    if (!mGenerateShips || mOnlyAnimsRunAsDialogActive || mFlashLevel != -1) return;
    if (mMissionType == kMissionTypeBigTarget || mMissionType == kMissionTypeTargets ||
        mMissionType == kMissionTypeBlockade)
        return;
    int sailing = int(std::count_if(mShips.begin(), mShips.end(), [](const auto& ship) {
        return ship && ship->state == kShipSailing && !ship->gone;
    }));
    if (sailing == 0) mNextShipTime = mNow;
    if (mNextShipTime != 0 && (mNextShipTime <= mNow || mNextShipTime - mNow > kGeneratorHorizonMs)) {
        const int row = PickShipRow();
        if (row >= 0) {
            const ShipTypeRow& type = gShipTypeTable[row];
            const int layer = PickShipLayer(type);
            const int side = gCRand.Next() % 999 >= 500 ? 1 : 0;
            if (type.mKind == kBigTargetKind) {
                mBigTargetPresent = true;
                mBigTargetShown = false;
                mBigTargetBannerTime = gCRand.Next() % 2000 + 2500;
                mBigTargetBanner = false;
            }
            CreateShip(0, side, layer - 1, row, mSpeedFactor, 0.0f);
            ++sailing;
            mNextShipTime = 0;
            mSpeedFactor += kSpeedFactorGrowth;
        }
    }
    if (sailing < mMaxShipsOnScreen && mNextShipTime == 0)
        mNextShipTime = mNow + uint32_t(mGeneratorBaseDelay) + uint32_t(gCRand.Next() % 500);
}

void Board::UpdateShipLimit() { mMaxShipsOnScreen = Row().mBaseShips + mNumShipsHit; }

bool Board::StepSinking(Ship& ship, bool frameDue, int fade)
{
    if (ship.sinkStage == kSinkHolding) {
        if (!Reached(mNow, ship.sinkHoldUntil)) return false;
        ship.sinkStage = kSinkResumed;
    }
    if (frameDue) {
        ++ship.sinkFrame;
        ship.alpha = std::max(ship.alpha - fade, 0);
    }
    if (ship.sinkFrame >= ship.frameCount) return true;
    if (ship.sinkStage == kSinkGoingDown && ship.sinkFrame >= kSinkHoldFrame) {
        ship.sinkStage = kSinkHolding;
        ship.sinkHoldUntil = mNow + kSinkHoldMs;
    }
    return false;
}

std::list<std::unique_ptr<Ship>>::iterator Board::RemoveShip(std::list<std::unique_ptr<Ship>>::iterator it)
{
    Ship* ship = it->get();
    if (gShipLayers[ship->layer].mOccupant == ship) gShipLayers[ship->layer].mOccupant = nullptr;
    if (ship->hospital) mHospitalShipOnScreen = false;
    return mShips.erase(it);
}

void Board::DropBonusWhereSunk(const Ship& ship)
{
    const int half = ship.image ? ship.image->GetWidth() / 2 : 0;
    DropRandomBonus(int(ship.x) + half, gShipLayers[ship.layer].mY, ship.depth);
}

// Two rules take a ship down, one here and one in the smooth step, and each ship follows one
// of them: run on the same ship both would sink it twice over. Here, every ship but the two
// this update leaves alone goes down at the environment's sink rate, a frame further and
// fainter every mShipSinkFps updates (the reader keeps the rate above 0), with the smooth
// step's pause at frame 7 so that a wreck lingers before it goes under.
void Board::UpdateShips()
{
    for (auto it = mShips.begin(); it != mShips.end();) {
        Ship* ship = it->get();
        if (!ship || ship->state != kShipSinking || ship->bigTarget) {
            ++it;
            continue;
        }
        if (ship->hospital) {
            mHospitalShipHit = true;
            ++it;
            continue;
        }
        if (!StepSinking(*ship, mFrameCounter % mShipSinkFps == 0, kSinkAlphaStep)) {
            ++it;
            continue;
        }
        if (mBonusPoints >= kSinkBonusPoints) {
            mBonusPoints = 0;
            DropBonusWhereSunk(*ship);
        }
        it = RemoveShip(it);
    }
}

// The ships UpdateShips leaves alone, a big target and the hospital ship, go down here, in
// the smooth step, so that neither stays on the board for good: a frame on three steps of
// fifteen, unfaded, with the same pause at frame 7. A ship gone under may leave a bonus, as
// one leaving unescaped does.
bool Board::SinkInSmoothStep(Ship& ship)
{
    if (!ship.bigTarget && !ship.hospital) return false;
    const int phase = mPlayCounter % kSinkCycle;
    if (!StepSinking(ship, phase == 0 || phase == 1 || phase == kSinkCycle - 1, 0)) return false;
    if (BonusDropEarned()) {
        mBonusPoints = 0;
        DropBonusWhereSunk(ship);
    }
    return true;
}

bool Board::BonusDropEarned() const { return mBonusPoints >= Row().mGoalValue / mBonusPointsDivisor; }

void Board::UpdateShipFoam()
{
    for (const auto& ship : mShips) {
        if (!ship) continue;
        // Faster water moves the foam faster; a period below one step would never step.
        const double rate = double(mWavesFps) * double(gShipLayers[ship->layer].mSpeedFactor) * 1.5;
        const double exact = rate > 0.0 ? 100.0 / rate : double(INT_MAX);
        const int period = exact >= double(INT_MAX) ? INT_MAX : std::max(int(exact), 1);
        if (mPlayCounter % period != 0) continue;
        const int cels = ship->foamImage ? ship->foamImage->mNumCols : 0;
        if (++ship->foamFrame >= cels) ship->foamFrame = 0;
    }
}

}  // namespace Lumo
