/*
 * Builds the constant ship-type table from literal per-type values and the catalogue's resource
 * groups, one row per type through Row, plus a kill counter per row. Rows hold the addresses of
 * the id globals rather than images. That lets the table be built during static initialization,
 * and a type's frames show only once its group's binder has filled those globals.
 */
#include "board/ShipTable.h"

#include <span>

#include "catalogue/ResourceIds.h"

namespace Lumo {

namespace {

// A ship type's frames are the images of its resource group, in binding order, so the
// frame count and the catalogue cannot disagree.
ShipTypeRow Row(int index, const char* name, int kind, int firstLayer, int lastLayer, int height, float hitPoints,
                std::span<const ResourceEntry> frames)
{
    // Value-initializing zero-fills every field, so mSecondImage and every frame slot past the
    // group's size stay null.
    ShipTypeRow row{};
    row.mName = name;
    row.mKind = kind;
    row.mFirstLayer = firstLayer;
    row.mLastLayer = lastLayer;
    row.mFrameCount = static_cast<int>(frames.size());
    row.mHeight = height;
    // Each slot takes the address of an image's global in group order; e.g. a group of twelve
    // images fills slots 0 to 11.
    for (size_t f = 0; f < frames.size() && f < kMaxShipFrames; ++f) row.mFrames[f] = frames[f].mImage;
    // The first frame's global doubles as the base image; for an empty group it stays null.
    row.mBaseImage = row.mFrames[0];
    row.mHitPoints = hitPoints;
    // Every type gets the same four (x, y) pairs.
    const int offsets[kShipOffsetValues] = {7, -2, 35, -1, 95, -13, -193, -13};
    for (int i = 0; i < kShipOffsetValues; ++i) row.mOffsets[i] = offsets[i];
    row.mIndex = index;
    return row;
}

// The kind the header calls merchant; only the four trader rows use it.
constexpr int kMerchant = 3;

}  // namespace

// The catalogue's group spans are constant-initialized, so this initializer may read them.
const ShipTypeRow gShipTypeTable[kShipTypeRows] = {
    Row(0, "Cruiser Agano", 0, 3, 4, 147, 2.0f, gCruiserAganoEntries),
    Row(1, "Cruiser Furutaka", 0, 3, 4, 127, 2.0f, gCruiserFurutakaEntries),
    Row(2, "Cruiser Kuma", 0, 3, 4, 195, 2.0f, gCruiserKumaEntries),
    Row(3, "Cruiser Mogami", 0, 3, 4, 203, 2.0f, gCruiserMogamiEntries),
    Row(4, "Cruiser Naka", 0, 3, 4, 172, 2.0f, gCruiserNakaEntries),
    Row(5, "Cruiser Takao", 0, 3, 4, 161, 2.0f, gCruiserTakaoEntries),
    Row(6, "Trader Akita", kMerchant, 5, 6, 119, 3.0f, gTraderAkitaEntries),
    Row(7, "Trader Hakusika", kMerchant, 5, 6, 187, 3.0f, gTraderHakusikaEntries),
    Row(8, "Trader Nagara", kMerchant, 5, 6, 200, 3.0f, gTraderNagaraEntries),
    Row(9, "Trader Zinbu", kMerchant, 5, 6, 163, 3.0f, gTraderZinbuEntries),
    Row(10, "Carrier Akitsu", 0, 7, 8, 121, 5.0f, gCarrierAkitsuEntries),
    Row(11, "Carrier Hiryu", 0, 7, 8, 130, 5.0f, gCarrierHiryuEntries),
    Row(12, "Carrier Shokaku", 0, 7, 8, 163, 5.0f, gCarrierShokakuEntries),
    Row(13, "Carrier Taiho", 0, 7, 8, 202, 5.0f, gCarrierTaihoEntries),
    Row(14, "Destroyer Akizuki", 0, 1, 2, 172, 1.0f, gDestroyerAkizukiEntries),
    Row(15, "Destroyer Asashio", 0, 1, 2, 116, 1.0f, gDestroyerAsashioEntries),
    Row(16, "Destroyer Fubuki", 0, 1, 2, 201, 1.0f, gDestroyerFubukiEntries),
    Row(17, "Destroyer Mutsuki", 0, 1, 2, 204, 1.0f, gDestroyerMutsukiEntries),
    Row(18, "Battleship Fuso", 0, 9, 10, 145, 6.0f, gBattleshipFusoEntries),
    Row(19, "Battleship Ise", 0, 9, 10, 170, 6.0f, gBattleshipIseEntries),
    Row(20, "Battleship Ise 2", 0, 9, 10, 187, 6.0f, gBattleshipIse2Entries),
    Row(21, "Battleship Kongo", 0, 9, 10, 154, 6.0f, gBattleshipKongoEntries),
    Row(22, "Battleship Yamato", 0, 9, 10, 136, 6.0f, gBattleshipYamatoEntries),
    {},
};

// Each counter starts at zero sunk and carries its own row index, 0 to 23, the empty last row
// included.
ShipTypeKills gShipTypeKills[kShipTypeRows] = {
    {0, 0},  {0, 1},  {0, 2},  {0, 3},  {0, 4},  {0, 5},  {0, 6},  {0, 7},  {0, 8},  {0, 9},  {0, 10}, {0, 11},
    {0, 12}, {0, 13}, {0, 14}, {0, 15}, {0, 16}, {0, 17}, {0, 18}, {0, 19}, {0, 20}, {0, 21}, {0, 22}, {0, 23},
};

}  // namespace Lumo
