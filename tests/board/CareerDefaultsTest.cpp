// What a level start makes of the mission table's placeholders: the class groups of the
// current row, and every career row's defaults by its position. Each test works on its
// own copy of the shipped table.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "MissionRowText.h"
#include "board/MissionTable.h"

namespace {

using Lumo::MissionRow;

class CareerDefaults : public ::testing::Test {
protected:
    std::array<MissionRow, Lumo::kMissionRows> table = Lumo::gMissionTable;

    void Resolve() { Lumo::ResolveCareerDefaults(table); }
};

TEST_F(CareerDefaults, TimeAndShipLimitGrowWithMissionAndCampaign)
{
    struct Case {
        int row;
        int timeScale, baseShips;
    };
    const Case cases[] = {
        {0, 90, 1},     // first mission of the first campaign
        {11, 167, 12},  // 90 + 7 x 11; 1 + 11
        {12, 95, 2},    // campaign 2 starts 5 s and one ship above campaign 1
        {119, 212, 21}, // 90 + 77 + 45; 1 + 11 + 9
        {4, 90, 1},     // set in the row itself (by position 118 s and 5 ships): kept
        {120, 180, 5},  // the quick game is never rewritten
    };
    Resolve();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(table[c.row].mTimeScale, c.timeScale);
        EXPECT_EQ(table[c.row].mBaseShips, c.baseShips);
    }
}

// 1 + i / 1000 in float: the quotient is rounded to float before the sum, which for some
// rows lands one step away from the nearest float of the decimal.
TEST_F(CareerDefaults, ShipSpeedAndPointFactorAreWorkedOutInFloat)
{
    struct Case {
        int row;
        float speed, pointFactor;
    };
    const Case cases[] = {
        {0, 1.0f, 1.0f},
        {111, 1.11100006f, 1.0f},  // nearest float of 1.111 is 1.11099994
        {116, 1.11599994f, 1.0f},  // nearest float of 1.116 is 1.11600006
        {119, 1.119f, 1.0f},
        {120, 2.0f, 2.0f},  // the quick game's own values
    };
    Resolve();
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(table[c.row].mShipSpeed, c.speed);
        EXPECT_EQ(table[c.row].mPointFactor, c.pointFactor);
    }
}

// The values side by side, one digit each.
template <size_t N>
std::string Digits(const int (&values)[N])
{
    std::string digits;
    for (int value : values) digits += std::to_string(value);
    return digits;
}

std::string FlagsOf(const MissionRow& row) { return Digits(row.mBonusFlags); }
std::string AllowedOf(const MissionRow& row) { return Digits(row.mShipAllowed); }

// Flags of kind 0 = 8 switch on, as droppable, every kind whose first career row has been
// reached; a row that writes its own flags keeps them.
TEST_F(CareerDefaults, BonusFlagsFollowTheRowsThatIntroduceEachKind)
{
    struct Case {
        int row;
        const char* flags;  // kinds 0 to 12
    };
    const Case cases[] = {
        {0, "0000000000000"},
        {2, "0000000001000"},    // the mine from row 2
        {9, "0000001001000"},    // the umbrella from row 9
        {13, "1000001001000"},   // the yellow buoy from row 13
        {24, "1000001001010"},   // the green buoy from row 24
        {31, "1001001001010"},   // the laser from row 31, announced in row 30
        {107, "1111111111100"},  // its own flags
        {108, "0000000010000"},  // its own flag: the open chest, which it introduces
        {109, "1111111111111"},  // every kind, the open chest from row 108 last
        {119, "1122211001111"},  // its own flags
        {3, "2200020001000"},    // its own flags
        {30, "0001000000000"},   // its own flag, one row before the kind's default
        {120, "1111111111111"},  // the quick game's own
    };
    Resolve();
    for (const Case& c : cases) EXPECT_EQ(FlagsOf(table[c.row]), c.flags) << "row " << c.row;
}

TEST_F(CareerDefaults, AFlagOfEightOutsideKindZeroIsLeftAsWritten)
{
    table[40].mBonusFlags[0] = 1;
    table[40].mBonusFlags[5] = 8;
    Resolve();
    EXPECT_EQ(FlagsOf(table[40]), "1888888888888");
}

TEST_F(CareerDefaults, AfterAStartNoCareerRowHoldsAPlaceholderAndTheQuickGameIsUntouched)
{
    const std::string quickGame = boardtest::Describe(table[Lumo::kQuickGameLevel]);
    Resolve();
    std::array<MissionRow, Lumo::kMissionRows> once = table;
    for (int i = 0; i < Lumo::kCareerMissions; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const MissionRow& row = table[i];
        EXPECT_GT(row.mTimeScale, 0);
        EXPECT_GT(row.mBaseShips, 0);
        EXPECT_GE(row.mShipSpeed, 1.0f);
        EXPECT_GE(row.mPointFactor, 1.0f);
        for (int flag : row.mBonusFlags) EXPECT_TRUE(flag == 0 || flag == 1 || flag == 2);
        // Goal values and target counts are no placeholders.
        EXPECT_EQ(row.mGoalValue, Lumo::gMissionTable[i].mGoalValue);
        EXPECT_EQ(row.mTargetCount, Lumo::gMissionTable[i].mTargetCount);
    }
    EXPECT_EQ(table[5].mGoalValue, -1);
    EXPECT_EQ(table[5].mTargetCount, -1);
    EXPECT_EQ(boardtest::Describe(table[Lumo::kQuickGameLevel]), quickGame);
    // Later starts find the resolved rows and change nothing more.
    Resolve();
    for (int i = 0; i < Lumo::kMissionRows; ++i)
        EXPECT_EQ(boardtest::Describe(table[i]), boardtest::Describe(once[i])) << "row " << i;
}

TEST_F(CareerDefaults, AnAllowedTwoInAGroupsFirstRowAllowsTheWholeGroup)
{
    struct Case {
        int row;
        const char* allowed;  // ship rows 0 to 23 after the expansion
    };
    const Case cases[] = {
        // Cruisers 0-5, traders 6-9, carriers 10-13, destroyers 14-17, battleships 18-22.
        {5, "111111111111111111111110"},   // every group; row 23 stays empty
        {0, "111111111100001111000000"},   // cruisers, traders, destroyers
        {2, "111111111110001111100000"},   // a single carrier and battleship kept as they are
        {10, "111000111110001100100000"},  // a 1 in a group's first row is no group
        {1, "888888888888800000000000"},   // 8 counts as allowed but expands nothing
        {12, "888888888888801111000000"},
        {120, "111111111111111111011110"}, // the quick game lists its ships one by one
    };
    for (const Case& c : cases) {
        Lumo::ExpandShipClassGroups(table[c.row]);
        EXPECT_EQ(AllowedOf(table[c.row]), c.allowed) << "row " << c.row;
    }
}

TEST_F(CareerDefaults, TheEmptyShipRowIsNeverExpanded)
{
    table[7].mShipAllowed[23] = 2;
    Lumo::ExpandShipClassGroups(table[7]);
    EXPECT_EQ(AllowedOf(table[7]), "111111111111111111111112");
}

}  // namespace
