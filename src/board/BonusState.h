// The board's bonus record: which of the thirteen kinds are active and for how long.
// Timers count updates; 9999 means no expiry.
#pragma once
#include <cstdint>

#include "board/MissionTable.h"

namespace Lumo {

enum BonusKind {
    kBonusFastTorpedoes = 0,
    kBonusTwoTorpedoes = 1,
    kBonusHeavyTorpedoes = 2,
    kBonusLaser = 3,
    kBonusAutofire = 4,
    kBonusFastReload = 5,
    kBonusSlowShips = 6,
    kBonusChest = 7,
    kBonusDoublePoints = 8,
    kBonusMine = 9,
    kBonusBlast = 10,
    kBonusPiercing = 11,
    kBonusRicochet = 12,
};

struct BonusState {
    bool active[kBonusKinds] = {};
    int32_t timer[kBonusKinds] = {};
    int32_t chestX = 0;
    int32_t chestY = 0;
    int32_t scoreMultiplier = 1;
    float shipSpeedFactor = 1.0f;
    int32_t mineX = 0;
    int32_t mineY = 0;
    int32_t blastCount = 0;
    int32_t mineCount = 0;
    int32_t added[kBonusKinds + 1] = {};  // outstanding adds per kind, 13 the extra life
};

}  // namespace Lumo
