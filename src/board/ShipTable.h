// The ship types that cross the harbour, one row per type. The loading thread loads one
// resource group per row, in row order, so the number of loaded groups is the number of
// leading rows the ship generator may use; the two orders must stay one.
#pragma once

namespace Lumo {

class Image;

inline constexpr int kShipTypeRows = 24;  // rows 0 to 22 are ship types, row 23 stays empty
inline constexpr int kMaxShipFrames = 30;
inline constexpr int kShipOffsetValues = 8;

struct ShipTypeRow {
    const char* mName;  // for diagnostics only
    int mKind;          // 0 ordinary, 3 merchant, 1 stationary (no row is)
    int mFirstLayer;    // depth layers from 1 on which the generator may place the type
    int mLastLayer;
    // Image references are the catalogue's id globals, so a row exists before its group
    // is loaded and sees the images once the group's binder has run.
    Image** mBaseImage;
    Image** mSecondImage;
    int mFrameCount;
    int mHeight;  // hull above the waterline in source pixels; drawn at mHeight / 1.5
    Image** mFrames[kMaxShipFrames];
    float mHitPoints;
    int mOffsets[kShipOffsetValues];  // four (x, y) pairs each new ship copies
    int mIndex;
};

extern const ShipTypeRow gShipTypeTable[kShipTypeRows];

// The class groups of the ship rows, in this order: cruisers, traders, carriers, destroyers,
// battleships. A mission that allows a group's first row with the value 2 allows the group.
struct ShipClassGroup {
    int mFirstRow;
    int mLastRow;
};

// Ships sunk per type in the current mission.
struct ShipTypeKills {
    int mSunk;
    int mRow;
};
extern ShipTypeKills gShipTypeKills[kShipTypeRows];

inline constexpr ShipClassGroup kShipClassGroups[] = {{0, 5}, {6, 9}, {10, 13}, {14, 17}, {18, 22}};

}  // namespace Lumo
