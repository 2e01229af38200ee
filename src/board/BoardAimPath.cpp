// The aim lines and the sector boundaries the aiming code searches, the board's uniform random
// integer, and the floating-object table of a target-practice mission.
#include "base/CRand.h"
#include "board/Board.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"

namespace Lumo {

namespace {

// The depth scale of a torpedo at the far end of every path.
constexpr float kFarScale = 0.1f;

// Points of one object on each row; the farther rows are worth more.
constexpr int kRowValues[10] = {10, 50, 100, 200, 500, 1000, 2500, 5000, 7500, 10000};
constexpr int kFirstTargetKind = 14;
constexpr int kLastTargetKind = 20;
constexpr int kMaxRowObjects = 10;
constexpr int kRowLeft = 360;
// The objects stand between kRowLeft and the screen width less 50.
constexpr int kRowSpan = gGameWidth - 410;

Vector2 Shifted(const Vector2& point, const Vector2& size, float scale)
{
    return {size.mX * scale + point.mX, size.mY * scale + point.mY};
}

Vector2 Midpoint(const Vector2& a, const Vector2& b)
{
    return {a.mX + (b.mX - a.mX) / 2, a.mY + (b.mY - a.mY) / 2};
}

}  // namespace

void Board::BuildTorpedoSectors()
{
    for (int k = 0; k < kTorpedoSectors; ++k) {
        const TorpedoFrame& frame = gTorpedoFrames[k];
        const Vector2& size = gTorpedoFrameSizes[k];
        const float nearScale = (frame.mStart.mY - 100) / float(gGameHeight) + 0.1f;
        gAimPath[k].mAimStart = Shifted(frame.mStart, size, nearScale);
        gAimPath[k].mAimEnd = Shifted(frame.mEnd, size, kFarScale);
    }
    for (int k = 0; k + 1 < kTorpedoSectors; ++k) {
        AimPathRow& row = gAimPath[k];
        const AimPathRow& next = gAimPath[k + 1];
        row.mBoundaryStart = Midpoint(row.mAimStart, next.mAimStart);
        row.mBoundaryEnd = Midpoint(row.mAimEnd, next.mAimEnd);
    }
}

int Board::RandomInRange(int lo, int hi)
{
    return int(gCRand.Next() / 32768.0 * (hi + 1 - lo) + lo);
}

void Board::BuildSeaObjectTable(SeaObjectSpawnRow rows[10])
{
    for (int k = 0; k < 10; ++k) {
        SeaObjectSpawnRow& row = rows[k];
        row.mCount = 0;
        if (k % 4 == 0) continue;
        row.mCount = gCRand.Next() % (kMaxRowObjects + 1);
        if (row.mCount == 0) continue;
        row.mKind = RandomInRange(kFirstTargetKind, kLastTargetKind);
        row.mValue = kRowValues[k];
        row.mLayer = k + 1;
        const int spacing = kRowSpan / (row.mCount + 1);
        for (int j = 0; j < row.mCount; ++j) row.mX[j] = kRowLeft + (j + 1) * spacing;
    }
}

}  // namespace Lumo
