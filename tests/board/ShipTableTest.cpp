// The ship types: every row's values, its frames bound to its resource group's images in
// order, and the row order matching the order in which the ship groups are loaded.
#include "board/ShipTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "catalogue/ResourceIds.h"

namespace {

using Lumo::gShipTypeTable;
using Lumo::ShipTypeRow;

struct Expected {
    const char* name;
    int kind, firstLayer, lastLayer, frames, height;
    float hitPoints;
    const char* group;
};

const Expected kRows[] = {
    {"Cruiser Agano", 0, 3, 4, 27, 147, 2.0f, "CruiserAgano"},
    {"Cruiser Furutaka", 0, 3, 4, 25, 127, 2.0f, "CruiserFurutaka"},
    {"Cruiser Kuma", 0, 3, 4, 28, 195, 2.0f, "CruiserKuma"},
    {"Cruiser Mogami", 0, 3, 4, 28, 203, 2.0f, "CruiserMogami"},
    {"Cruiser Naka", 0, 3, 4, 28, 172, 2.0f, "CruiserNaka"},
    {"Cruiser Takao", 0, 3, 4, 25, 161, 2.0f, "CruiserTakao"},
    {"Trader Akita", 3, 5, 6, 29, 119, 3.0f, "TraderAkita"},
    {"Trader Hakusika", 3, 5, 6, 28, 187, 3.0f, "TraderHakusika"},
    {"Trader Nagara", 3, 5, 6, 29, 200, 3.0f, "TraderNagara"},
    {"Trader Zinbu", 3, 5, 6, 28, 163, 3.0f, "TraderZinbu"},
    {"Carrier Akitsu", 0, 7, 8, 29, 121, 5.0f, "CarrierAkitsu"},
    {"Carrier Hiryu", 0, 7, 8, 28, 130, 5.0f, "CarrierHiryu"},
    {"Carrier Shokaku", 0, 7, 8, 28, 163, 5.0f, "CarrierShokaku"},
    {"Carrier Taiho", 0, 7, 8, 28, 202, 5.0f, "CarrierTaiho"},
    {"Destroyer Akizuki", 0, 1, 2, 29, 172, 1.0f, "DestroyerAkizuki"},
    {"Destroyer Asashio", 0, 1, 2, 27, 116, 1.0f, "DestroyerAsashio"},
    {"Destroyer Fubuki", 0, 1, 2, 29, 201, 1.0f, "DestroyerFubuki"},
    {"Destroyer Mutsuki", 0, 1, 2, 29, 204, 1.0f, "DestroyerMutsuki"},
    {"Battleship Fuso", 0, 9, 10, 27, 145, 6.0f, "BattleshipFuso"},
    {"Battleship Ise", 0, 9, 10, 29, 170, 6.0f, "BattleshipIse"},
    {"Battleship Ise 2", 0, 9, 10, 29, 187, 6.0f, "BattleshipIse2"},
    {"Battleship Kongo", 0, 9, 10, 29, 154, 6.0f, "BattleshipKongo"},
    {"Battleship Yamato", 0, 9, 10, 29, 136, 6.0f, "BattleshipYamato"},
};

// The group's position among all groups, -1 when there is none of that name.
int GroupIndex(std::string_view name)
{
    int index = 0;
    for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups()) {
        if (name == group.mName) return index;
        ++index;
    }
    return -1;
}

TEST(ShipTable, EveryShipRowHoldsItsTypeAndTheImagesOfItsGroup)
{
    ASSERT_EQ(std::size(kRows), size_t(Lumo::kShipTypeRows - 1));
    for (int r = 0; r < Lumo::kShipTypeRows - 1; ++r) {
        const Expected& e = kRows[r];
        const ShipTypeRow& row = gShipTypeTable[r];
        SCOPED_TRACE(e.name);
        EXPECT_STREQ(row.mName, e.name);
        EXPECT_EQ(row.mKind, e.kind);
        EXPECT_EQ(row.mFirstLayer, e.firstLayer);
        EXPECT_EQ(row.mLastLayer, e.lastLayer);
        EXPECT_EQ(row.mFrameCount, e.frames);
        EXPECT_EQ(row.mHeight, e.height);
        EXPECT_EQ(row.mHitPoints, e.hitPoints);
        EXPECT_EQ(row.mIndex, r);
        const int offsets[] = {7, -2, 35, -1, 95, -13, -193, -13};
        for (int i = 0; i < Lumo::kShipOffsetValues; ++i) EXPECT_EQ(row.mOffsets[i], offsets[i]);

        const int group = GroupIndex(e.group);
        ASSERT_GE(group, 0);
        const auto& entries = Lumo::ResourceGroups()[group].mEntries;
        ASSERT_EQ(entries.size(), size_t(e.frames));
        for (int f = 0; f < Lumo::kMaxShipFrames; ++f)
            EXPECT_EQ(row.mFrames[f], f < e.frames ? entries[f].mImage : nullptr) << "frame " << f;
        EXPECT_EQ(row.mBaseImage, entries[0].mImage);
        EXPECT_EQ(row.mSecondImage, nullptr);
    }
    EXPECT_EQ(gShipTypeTable[15].mFrames[26], &Lumo::IMAGE_DESTROYER_ASASHIO_26);
}

// The loading thread loads the ship groups one after another in the catalogue's order; the
// generator offers the rows below the number loaded, so row n must be the n-th ship group.
TEST(ShipTable, RowsFollowTheLoadingOrderOfTheShipGroups)
{
    const int first = GroupIndex(kRows[0].group);
    for (int r = 0; r < Lumo::kShipTypeRows - 1; ++r) EXPECT_EQ(GroupIndex(kRows[r].group), first + r) << kRows[r].group;
}

TEST(ShipTable, TheLastRowIsEmpty)
{
    const ShipTypeRow& row = gShipTypeTable[Lumo::kShipTypeRows - 1];
    EXPECT_EQ(row.mName, nullptr);
    EXPECT_EQ(row.mFrameCount, 0);
    EXPECT_EQ(row.mBaseImage, nullptr);
    for (Lumo::Image** frame : row.mFrames) EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(row.mHitPoints, 0.0f);
    EXPECT_EQ(row.mIndex, 0);
}

// The class groups cover the ship rows in order, and the second group (the traders) is
// exactly the merchants.
TEST(ShipTable, ClassGroupsCoverTheShipRowsAndTheTradersAreTheMerchants)
{
    int next = 0;
    for (const Lumo::ShipClassGroup& group : Lumo::kShipClassGroups) {
        EXPECT_EQ(group.mFirstRow, next);
        EXPECT_GE(group.mLastRow, group.mFirstRow);
        next = group.mLastRow + 1;
    }
    EXPECT_EQ(next, Lumo::kShipTypeRows - 1);
    const Lumo::ShipClassGroup traders = Lumo::kShipClassGroups[1];
    for (int r = 0; r < Lumo::kShipTypeRows - 1; ++r)
        EXPECT_EQ(gShipTypeTable[r].mKind == 3, r >= traders.mFirstRow && r <= traders.mLastRow) << r;
}

}  // namespace
