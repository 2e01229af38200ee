/*
 * Builds the mission table at compile time. Each of the 121 rows starts from a common row of
 * placeholders and class-group markers. Rank-test rows then swap their label for a title text, and
 * the listed rows overwrite single fields. The table stays writable so that, at level start,
 * ExpandShipClassGroups widens each group marked 2 into all its rows and ResolveCareerDefaults
 * replaces the placeholders with values from the row's career position. Both passes change a field
 * only while its marker is still there, so a second run leaves a row as it is.
 */
#include "board/MissionTable.h"

#include <initializer_list>

namespace Lumo {

namespace {

// One environment code per row, in row order; the last entry is the quick game's.
constexpr const char* kCodes[kMissionRows] = {
    "11d", "11e", "11n", "17m", "17d", "23e", "4n",  "23m", "17d", "23e", "30n", "11m",
    "21d", "21e", "24n", "24m", "8d",  "27e", "8n",  "21m", "34d", "24e", "21n", "27m",
    "19d", "1e",  "19n", "6m",  "32d", "19e", "6n",  "19m", "6d",  "6e",  "19n", "32m",
    "25d", "25e", "25n", "50m", "38d", "12e", "12n", "25m", "12d", "50e", "25n", "38m",
    "18d", "18e", "40n", "5m",  "5d",  "31e", "5n",  "50m", "18d", "18e", "40n", "31e",
    "15d", "15e", "14n", "2m",  "2d",  "28e", "14n", "2m",  "15d", "2e",  "14n", "28m",
    "22d", "2e",  "10n", "9m",  "9d",  "35e", "10n", "9m",  "9d",  "22e", "10n", "35m",
    "26d", "26e", "50n", "13m", "13d", "50e", "39n", "50m", "39d", "13e", "13d", "38m",
    "20d", "20e", "36n", "7m",  "7d",  "33e", "36n", "7m",  "7d",  "20e", "20n", "33m",
    "16d", "16e", "37n", "3m",  "3d",  "37e", "29n", "3m",  "16d", "16e", "37n", "29e",
    "50d",
};

// Rows of the rank tests and the rank text each is titled by (the rank to be earned).
struct RankTest {
    int mRow;
    TextId mTitle;
};

// Rows 118 and 119 are both rank tests, so campaign 10 ends in two; MakeMissionTable clears each
// listed row's label and names it by this text id instead.
constexpr RankTest kRankTests[] = {
    {11, 61}, {23, 63}, {35, 65}, {47, 67}, {59, 69}, {71, 71},
    {83, 73}, {95, 75}, {107, 77}, {118, 79}, {119, 81},
};

// The first career row in which each bonus kind may be dropped by default.
constexpr int kBonusFirstRow[kBonusKinds] = {13, 48, 36, 31, 66, 72, 9, 96, 108, 2, 84, 24, 60};

// "?????? c-m": campaign c, mission m; at most "?????? 10-10".
struct Label {
    char mText[16];
};

constexpr std::array<Label, kCareerMissions> MakeLabels()
{
    std::array<Label, kCareerMissions> labels{};
    for (int i = 0; i < kCareerMissions; ++i) {
        char* p = labels[i].mText;
        // Six placeholder characters, later overwritten by the HUD.
        for (int q = 0; q < 6; ++q) *p++ = '?';
        *p++ = ' ';
        // Each number is written as one or two digits followed by '-'; campaign and mission stay
        // below 100, so two digits always suffice.
        for (const int number : {i / 12 + 1, i % 12 + 1}) {
            if (number >= 10) *p++ = static_cast<char>('0' + number / 10);
            *p++ = static_cast<char>('0' + number % 10);
            *p++ = '-';
        }
        // Turns the '-' after the mission number into the terminator, so "1-1-" becomes "1-1".
        p[-1] = '\0';
    }
    return labels;
}

constexpr std::array<Label, kCareerMissions> kLabels = MakeLabels();

struct Setting {
    int mIndex;
    int mValue;
};

// Zeroes every entry, then sets only the listed ones. On mBonusFlags this also clears the
// kCareerDefaultFlags marker in kind 0 unless kind 0 is listed, so ResolveCareerDefaults keeps
// that row's flags as written.
template <size_t N>
constexpr void SetOnly(int (&values)[N], std::initializer_list<Setting> settings)
{
    for (int& v : values) v = 0;
    for (const Setting& s : settings) values[s.mIndex] = s.mValue;
}

// Sets first to last inclusive, usually right after SetOnly has cleared the array.
template <size_t N>
constexpr void SetRange(int (&values)[N], int first, int last, int value)
{
    for (int i = first; i <= last; ++i) values[i] = value;
}

constexpr MissionRow CommonRow(int i)
{
    MissionRow row{};
    row.mCode = kCodes[i];
    // The quick-game row, 120, has no label, since labels exist only for career rows.
    row.mTitle = i < kCareerMissions ? kLabels[i].mText : nullptr;
    row.mTitleText = kNoText;
    // The -1 and negative values are placeholders that ResolveCareerDefaults replaces; mGoalValue
    // and mTargetCount are not resolved there and keep -1 unless a row sets them.
    row.mTimeScale = -1;
    row.mBaseShips = -1;
    row.mShipSpeed = -1.0f;
    row.mMissionType = 0;
    row.mGoalKind = 3;
    row.mGoalValue = -1;
    row.mPointFactor = -1.0f;
    row.mTargetShipRow = 0;
    row.mTargetCount = -1;
    // Only kind 0 is checked for this marker, so a row that writes its flags through SetOnly opts
    // out of the career defaults as a whole.
    for (int& flag : row.mBonusFlags) flag = kCareerDefaultFlags;
    row.mBriefing = kNoText;
    row.mTip = kNoText;
    row.mFailHint = kNoText;
    // The row is zeroed, so only these 2s are set; once ExpandShipClassGroups runs, each one
    // allows its whole group. A row that calls SetOnly on mShipAllowed drops these markers.
    for (const ShipClassGroup& group : kShipClassGroups) row.mShipAllowed[group.mFirstRow] = 2;
    row.mTorpedoSupply = 0;
    return row;
}

constexpr std::array<MissionRow, kMissionRows> MakeMissionTable()
{
    std::array<MissionRow, kMissionRows> t{};
    for (int i = 0; i < kMissionRows; ++i) t[i] = CommonRow(i);
    // Done before the per-row edits, so those edits never need to repeat the title swap.
    for (const RankTest& rank : kRankTests) {
        t[rank.mRow].mTitle = nullptr;
        t[rank.mRow].mTitleText = rank.mTitle;
    }

    // The rows that differ from the common row, by field.
    t[0].mBriefing = 93;
    SetOnly(t[0].mShipAllowed, {{0, 2}, {6, 2}, {14, 2}});

    t[1].mMissionType = 7;
    t[1].mGoalKind = 2;
    t[1].mGoalValue = 25000;
    t[1].mBriefing = 182;
    SetOnly(t[1].mShipAllowed, {});
    // The value 8 is non-zero, so rows 0 to 12 are allowed, but it is not 2, so no group is
    // widened from them.
    SetRange(t[1].mShipAllowed, 0, 12, 8);

    t[2].mBriefing = 183;
    SetOnly(t[2].mShipAllowed, {{0, 2}, {6, 2}, {10, 1}, {14, 2}, {18, 1}});

    SetOnly(t[3].mBonusFlags, {{0, 2}, {1, 2}, {5, 2}, {9, 1}});
    t[3].mBriefing = 184;

    t[4].mTimeScale = 90;
    t[4].mBaseShips = 1;
    t[4].mMissionType = 3;
    t[4].mGoalKind = 1;
    t[4].mBriefing = 185;

    t[5].mBriefing = 186;
    t[7].mBriefing = 188;

    t[8].mMissionType = 5;
    t[8].mBriefing = 189;
    SetOnly(t[8].mShipAllowed, {{0, 2}, {6, 2}, {18, 1}, {19, 1}});

    t[9].mBriefing = 94;
    SetOnly(t[9].mShipAllowed, {{0, 2}, {6, 2}, {10, 1}, {11, 1}, {14, 2}, {19, 1}});

    t[10].mBriefing = 190;
    SetOnly(t[10].mShipAllowed, {{0, 1}, {1, 1}, {2, 1}, {6, 2}, {10, 1}, {14, 1}, {15, 1}, {18, 1}});

    t[11].mMissionType = 7;
    t[11].mGoalKind = 2;
    t[11].mGoalValue = 30000;
    SetOnly(t[11].mBonusFlags, {{0, 2}, {1, 2}, {3, 2}});
    t[11].mBriefing = 99;
    t[11].mTip = 100;
    SetOnly(t[11].mShipAllowed, {});
    SetRange(t[11].mShipAllowed, 0, 12, 8);

    t[12].mMissionType = 9;
    SetOnly(t[12].mBonusFlags, {{0, 2}});
    t[12].mBriefing = 192;
    SetOnly(t[12].mShipAllowed, {{14, 2}});
    SetRange(t[12].mShipAllowed, 0, 12, 8);

    t[13].mBriefing = 191;
    SetOnly(t[13].mShipAllowed, {{0, 1}, {1, 1}, {3, 1}, {5, 1}, {7, 1}, {9, 1}, {12, 1}, {18, 1}, {19, 1}});

    t[20].mMissionType = 5;
    t[20].mBriefing = 207;

    t[23].mMissionType = 9;
    SetOnly(t[23].mBonusFlags, {{1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}});
    t[23].mBriefing = 104;
    t[23].mTip = 105;
    SetOnly(t[23].mShipAllowed, {{0, 1}, {2, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}, {12, 1},
                                 {14, 1}, {16, 1}, {19, 1}, {20, 1}, {21, 1}, {22, 1}});

    t[24].mBriefing = 194;

    t[25].mMissionType = 2;
    t[25].mGoalKind = 4;
    t[25].mTargetShipRow = 18;
    t[25].mTargetCount = 1;
    SetOnly(t[25].mBonusFlags, {{11, 2}});
    t[25].mBriefing = 193;
    SetOnly(t[25].mShipAllowed, {{0, 2}, {6, 2}, {11, 1}, {14, 2}});

    SetOnly(t[30].mBonusFlags, {{3, 1}});
    t[30].mBriefing = 195;

    t[35].mMissionType = 6;
    t[35].mGoalKind = 6;
    SetOnly(t[35].mBonusFlags, {{0, 1}, {1, 1}, {4, 1}, {6, 1}, {11, 2}});
    t[35].mBriefing = 106;
    SetOnly(t[35].mShipAllowed, {{0, 2}, {6, 2}, {14, 2}});

    SetOnly(t[36].mBonusFlags, {{2, 1}});
    t[36].mBriefing = 196;

    t[47].mMissionType = 3;
    t[47].mGoalKind = 1;
    SetOnly(t[47].mBonusFlags, {{0, 2}, {1, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {9, 1}, {10, 1}, {11, 2}});
    t[47].mBriefing = 109;

    SetOnly(t[48].mBonusFlags, {{1, 1}});
    t[48].mBriefing = 197;

    t[59].mMissionType = 1;
    SetOnly(t[59].mBonusFlags, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {9, 1}, {10, 1}, {11, 1}});
    t[59].mBriefing = 111;

    SetOnly(t[60].mBonusFlags, {{12, 1}});
    t[60].mBriefing = 198;

    SetOnly(t[66].mBonusFlags, {{4, 1}});
    t[66].mBriefing = 199;

    t[71].mGoalKind = 2;
    t[71].mGoalValue = 150000;
    SetOnly(t[71].mBonusFlags, {{0, 1}, {1, 2}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1},
                                {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}});
    t[71].mBriefing = 114;

    SetOnly(t[72].mBonusFlags, {{5, 1}});
    t[72].mBriefing = 200;

    t[83].mMissionType = 2;
    t[83].mGoalKind = 4;
    t[83].mTargetShipRow = 22;
    t[83].mTargetCount = 1;
    SetOnly(t[83].mBonusFlags, {{0, 2}, {3, 2}});
    t[83].mBriefing = 116;
    SetOnly(t[83].mShipAllowed, {{0, 2}, {6, 2}, {10, 2}, {14, 2}});

    SetOnly(t[84].mBonusFlags, {{10, 1}});
    t[84].mBriefing = 201;

    t[86].mMissionType = 3;
    t[86].mGoalKind = 1;
    SetOnly(t[86].mBonusFlags, {{0, 2}, {4, 1}, {5, 2}, {6, 1}, {7, 1}, {9, 1}, {10, 1}, {11, 2}});
    t[86].mBriefing = 206;

    t[95].mMissionType = 3;
    t[95].mGoalKind = 1;
    SetOnly(t[95].mBonusFlags, {{0, 2}, {1, 2}, {3, 2}, {4, 1}, {5, 1}, {6, 1}, {9, 1}, {10, 1}, {12, 2}});
    t[95].mBriefing = 117;

    SetOnly(t[96].mBonusFlags, {{7, 1}});
    t[96].mBriefing = 202;

    t[107].mMissionType = 5;
    SetOnly(t[107].mBonusFlags, {});
    // Kinds 11 and 12 stay 0 from SetOnly; kinds 0 to 10 may be dropped.
    SetRange(t[107].mBonusFlags, 0, 10, 1);
    t[107].mBriefing = 119;

    SetOnly(t[108].mBonusFlags, {{8, 1}});
    t[108].mBriefing = 203;

    t[118].mGoalKind = 2;
    t[118].mGoalValue = 120000;
    t[118].mBriefing = 205;

    t[119].mMissionType = 3;
    t[119].mGoalKind = 1;
    SetOnly(t[119].mBonusFlags, {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 1}, {6, 1},
                                 {9, 1}, {10, 1}, {11, 1}, {12, 1}});
    t[119].mBriefing = 122;

    // Row 120 lies outside ResolveCareerDefaults' loop, so every value it needs is given here
    // rather than left as a placeholder.
    MissionRow& quick = t[kQuickGameLevel];
    quick.mTitleText = 124;
    quick.mTimeScale = 180;
    quick.mBaseShips = 5;
    quick.mShipSpeed = 2.0f;
    quick.mGoalKind = 1;
    quick.mGoalValue = 0;
    quick.mPointFactor = 2.0f;
    quick.mTargetCount = 0;
    SetRange(quick.mBonusFlags, 0, kBonusKinds - 1, 1);
    quick.mBriefing = 125;
    SetOnly(quick.mShipAllowed, {});
    // Of rows 0 to 22, only row 18 stays 0, so the generator never sends that row in the quick
    // game.
    SetRange(quick.mShipAllowed, 0, 17, 1);
    SetRange(quick.mShipAllowed, 19, 22, 1);
    quick.mTorpedoSupply = 1000;
    return t;
}

}  // namespace

// constinit forces the table to be built at compile time, with no run-time initializer, while the
// array stays writable for the level-start passes.
constinit std::array<MissionRow, kMissionRows> gMissionTable = MakeMissionTable();

void ExpandShipClassGroups(MissionRow& row)
{
    // The marker is exactly 2. Once the first row becomes 1, the group is not widened again, so
    // repeated calls leave the row unchanged.
    for (const ShipClassGroup& group : kShipClassGroups)
        if (row.mShipAllowed[group.mFirstRow] == 2) SetRange(row.mShipAllowed, group.mFirstRow, group.mLastRow, 1);
}

void ResolveCareerDefaults(std::span<MissionRow, kMissionRows> table)
{
    // Career rows only; the quick-game row keeps its own values.
    for (int i = 0; i < kCareerMissions; ++i) {
        MissionRow& row = table[i];
        const int campaign = i / 12, mission = i % 12;
        // Row 13 is campaign 1, mission 1: time 90 + 7 + 5 = 102, base ships 1 + 1 + 1 = 3, speed
        // 1.0f + 13 / 1000 = 1.013.
        if (row.mTimeScale == -1) row.mTimeScale = 90 + 7 * mission + 5 * campaign;
        if (row.mBaseShips == -1) row.mBaseShips = 1 + mission + campaign;
        // In float, as the field is: the quotient is rounded before the sum.
        if (row.mShipSpeed < 0) row.mShipSpeed = 1.0f + static_cast<float>(i) / 1000.0f;
        if (row.mPointFactor < 0) row.mPointFactor = 1.0f;
        // For row 13 with the marker still set, only kinds 0, 6 and 9 become 1, since their first
        // rows are 13, 9 and 2; every other kind is 0.
        if (row.mBonusFlags[0] == kCareerDefaultFlags)
            for (int kind = 0; kind < kBonusKinds; ++kind) row.mBonusFlags[kind] = i >= kBonusFirstRow[kind] ? 1 : 0;
    }
}

}  // namespace Lumo
