// The mission table as the game ships it, before any level start has resolved it: the
// environment codes campaign by campaign, the labels and rank titles, and every row that
// differs from the common row. The differences are written here as the career plan words
// them and applied to a common row of this file's own, so the table is checked against a
// second, independent transcription.
#include "board/MissionTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MissionRowText.h"

namespace {

using Lumo::MissionRow;

// Each string holds one campaign's codes in table order, and the test splits them on commas, so
// row i gets the i-th code overall; the total must equal kMissionRows or the test stops before
// indexing.
const char* const kCampaignCodes[] = {
    "11d, 11e, 11n, 17m, 17d, 23e, 4n, 23m, 17d, 23e, 30n, 11m",
    "21d, 21e, 24n, 24m, 8d, 27e, 8n, 21m, 34d, 24e, 21n, 27m",
    "19d, 1e, 19n, 6m, 32d, 19e, 6n, 19m, 6d, 6e, 19n, 32m",
    "25d, 25e, 25n, 50m, 38d, 12e, 12n, 25m, 12d, 50e, 25n, 38m",
    "18d, 18e, 40n, 5m, 5d, 31e, 5n, 50m, 18d, 18e, 40n, 31e",
    "15d, 15e, 14n, 2m, 2d, 28e, 14n, 2m, 15d, 2e, 14n, 28m",
    "22d, 2e, 10n, 9m, 9d, 35e, 10n, 9m, 9d, 22e, 10n, 35m",
    "26d, 26e, 50n, 13m, 13d, 50e, 39n, 50m, 39d, 13e, 13d, 38m",
    "20d, 20e, 36n, 7m, 7d, 33e, 36n, 7m, 7d, 20e, 20n, 33m",
    "16d, 16e, 37n, 3m, 3d, 37e, 29n, 3m, 16d, 16e, 37n, 29e",
    "50d",  // the quick game
};

// Keyed by row index, each entry is a list of clauses separated by semicolons, and each clause
// starts with a key that Apply knows; a row missing from this map must match the common row
// exactly, and a key missing from a clause keeps the common value, so row 4's "goal 1" leaves the
// goal value at -1.
const std::map<int, const char*> kDifferences = {
    {0, "briefing 93; ships 0:2 6:2 14:2 (others 0)"},
    {1, "type 7; goal 2, value 25000; briefing 182; ships 0 to 12: 8 (others 0)"},
    {2, "briefing 183; ships 0:2 6:2 10:1 14:2 18:1 (others 0)"},
    {3, "flags 0:2 1:2 5:2 9:1 (others 0); briefing 184"},
    {4, "time scale 90; base ships 1; type 3; goal 1; briefing 185"},
    {5, "briefing 186"},
    {7, "briefing 188"},
    {8, "type 5; briefing 189; ships 0:2 6:2 18:1 19:1 (others 0)"},
    {9, "briefing 94; ships 0:2 6:2 10:1 11:1 14:2 19:1 (others 0)"},
    {10, "briefing 190; ships 0:1 1:1 2:1 6:2 10:1 14:1 15:1 18:1 (others 0)"},
    {11, "title text 61; type 7; goal 2, value 30000; flags 0:2 1:2 3:2 (others 0); briefing 99; tip 100; "
         "ships 0 to 12: 8 (others 0)"},
    {12, "type 9; flags 0:2 (others 0); briefing 192; ships 0 to 12: 8, 14:2 (others 0)"},
    {13, "briefing 191; ships 0:1 1:1 3:1 5:1 7:1 9:1 12:1 18:1 19:1 (others 0)"},
    {20, "type 5; briefing 207"},
    {23, "title text 63; type 9; flags 1:1 2:2 3:2 4:1 5:1 6:1 (others 0); briefing 104; tip 105; "
         "ships 0:1 2:1 4:1 6:1 8:1 10:1 12:1 14:1 16:1 19:1 20:1 21:1 22:1 (others 0)"},
    {24, "briefing 194"},
    {25, "type 2; goal 4; target ship row 18; target count 1; flags 11:2 (others 0); briefing 193; "
         "ships 0:2 6:2 11:1 14:2 (others 0)"},
    {30, "flags 3:1 (others 0); briefing 195"},
    {35, "title text 65; type 6; goal 6; flags 0:1 1:1 4:1 6:1 11:2 (others 0); briefing 106; "
         "ships 0:2 6:2 14:2 (others 0)"},
    {36, "flags 2:1 (others 0); briefing 196"},
    {47, "title text 67; type 3; goal 1; flags 0:2 1:2 3:2 4:1 5:1 6:1 9:1 10:1 11:2 (others 0); briefing 109"},
    {48, "flags 1:1 (others 0); briefing 197"},
    {59, "title text 69; type 1; flags 0:1 1:1 2:1 3:1 4:1 5:1 6:1 9:1 10:1 11:1 (others 0); briefing 111"},
    {60, "flags 12:1 (others 0); briefing 198"},
    {66, "flags 4:1 (others 0); briefing 199"},
    {71, "title text 71; goal 2, value 150000; flags 0:1 1:2 2:1 3:2 4:1 5:1 6:1 7:1 8:1 9:1 10:1 11:1 12:1; "
         "briefing 114"},
    {72, "flags 5:1 (others 0); briefing 200"},
    {83, "title text 73; type 2; goal 4; target ship row 22; target count 1; flags 0:2 3:2 (others 0); "
         "briefing 116; ships 0:2 6:2 10:2 14:2 (others 0)"},
    {84, "flags 10:1 (others 0); briefing 201"},
    {86, "type 3; goal 1; flags 0:2 4:1 5:2 6:1 7:1 9:1 10:1 11:2 (others 0); briefing 206"},
    {95, "title text 75; type 3; goal 1; flags 0:2 1:2 3:2 4:1 5:1 6:1 9:1 10:1 12:2 (others 0); briefing 117"},
    {96, "flags 7:1 (others 0); briefing 202"},
    {107, "title text 77; type 5; flags 0 to 10: 1 (others 0); briefing 119"},
    {108, "flags 8:1 (others 0); briefing 203"},
    {118, "title text 79; goal 2, value 120000; briefing 205"},
    {119, "title text 81; type 3; goal 1; flags 0:1 1:1 2:2 3:2 4:2 5:1 6:1 9:1 10:1 11:1 12:1 (others 0); "
          "briefing 122"},
    {120, "title text 124; time scale 180; base ships 5; ship speed 2.0; goal 1, value 0; point factor 2.0; "
          "target count 0; flags all 1; briefing 125; ships 0 to 17 and 19 to 22: 1 (others 0); "
          "torpedo supply 1000"},
};

// Leading spaces are trimmed but trailing ones are kept, so "11d, 11e" gives "11d" and "11e"; a
// part of spaces only becomes an empty string.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) {
        const size_t first = part.find_first_not_of(' ');
        parts.push_back(first == std::string::npos ? "" : part.substr(first));
    }
    return parts;
}

// "0:2 6:2 (others 0)", "0 to 12: 8, 14:2", "0 to 17 and 19 to 22: 1", "all 1": each value
// goes to the indices listed before it; "(others 0)" clears the rest first.
template <size_t N>
void ApplyList(std::string list, int (&values)[N])
{
    // Zeroing happens before any index is set, and erasing from the marker also drops anything
    // written after it, so "(others 0)" only works at the end of a list.
    const size_t others = list.find("(others 0)");
    if (others != std::string::npos) {
        for (int& v : values) v = 0;
        list.erase(others);
    }
    // Colons become separate words and commas become spaces so that operator>> can read tokens: "0
    // to 12: 8, 14:2" reads as 0, to, 12, :, 8, 14, :, 2.
    std::string spaced;
    for (char c : list) {
        if (c == ':') spaced += " : ";
        else spaced += c == ',' ? ' ' : c;
    }
    std::istringstream in(spaced);
    // Ranges wait here until a colon supplies their value; for "0 to 12: 8", {0, 0} is pushed,
    // "to" widens it to {0, 12}, and ":" 8 sets indices 0 through 12 and clears the list.
    std::vector<std::pair<int, int>> pending;
    std::string word;
    while (in >> word) {
        // Pushing the whole range and then acting as a colon makes the next number the value for
        // every index.
        if (word == "all") {  // "all v" reads as "0 to N-1: v"
            pending.push_back({0, int(N) - 1});
            word = ":";
        }
        if (word == ":") {
            int value = 0;
            in >> value;
            for (const auto& [first, last] : pending)
                for (int i = first; i <= last; ++i) values[i] = value;
            pending.clear();
        } else if (word == "to") {
            in >> pending.back().second;
        } else if (word != "and") {
            // A word that is not a number makes std::stoi throw, which fails the test instead of
            // being skipped.
            const int index = std::stoi(word);
            pending.push_back({index, index});
        }
    }
    // Any range left without a value means the list was malformed; the assertion returns only from
    // this helper, and the test then reports the failure.
    ASSERT_TRUE(pending.empty()) << list;
}

// Clauses are matched by prefix, and no key is a prefix of another, so the order of the checks
// does not change the result; an unknown clause is a non-fatal failure and the remaining clauses
// still apply.
void Apply(const std::string& differences, MissionRow& row)
{
    for (const std::string& clause : Split(differences, ';')) {
        const auto rest = [&](const char* key) { return clause.substr(std::string(key).size()); };
        const auto is = [&](const char* key) { return clause.starts_with(key); };
        if (is("title text ")) {
            // A title text clause also clears the label pointer, which is how rank-test rows
            // differ from labelled rows in the label test below.
            row.mTitle = nullptr;
            row.mTitleText = std::stoi(rest("title text "));
        } else if (is("time scale ")) row.mTimeScale = std::stoi(rest("time scale "));
        else if (is("base ships ")) row.mBaseShips = std::stoi(rest("base ships "));
        else if (is("ship speed ")) row.mShipSpeed = std::stof(rest("ship speed "));
        else if (is("type ")) row.mMissionType = std::stoi(rest("type "));
        else if (is("goal ")) {
            // std::stoi stops at the comma, so "2, value 25000" gives a goal kind of 2; the value
            // is then read from just after the 6 characters of "value ", so "value 0" sets the
            // goal value to 0.
            row.mGoalKind = std::stoi(rest("goal "));
            const size_t value = clause.find("value ");
            if (value != std::string::npos) row.mGoalValue = std::stoi(clause.substr(value + 6));
        } else if (is("point factor ")) row.mPointFactor = std::stof(rest("point factor "));
        else if (is("target ship row ")) row.mTargetShipRow = std::stoi(rest("target ship row "));
        else if (is("target count ")) row.mTargetCount = std::stoi(rest("target count "));
        else if (is("flags ")) ApplyList(rest("flags "), row.mBonusFlags);
        else if (is("briefing ")) row.mBriefing = std::stoi(rest("briefing "));
        else if (is("tip ")) row.mTip = std::stoi(rest("tip "));
        else if (is("ships ")) ApplyList(rest("ships "), row.mShipAllowed);
        else if (is("torpedo supply ")) row.mTorpedoSupply = std::stoi(rest("torpedo supply "));
        else ADD_FAILURE() << "unknown difference: " << clause;
    }
}

TEST(MissionTable, EveryRowIsTheCommonRowWithItsDifferences)
{
    std::vector<std::string> codes;
    for (const char* campaign : kCampaignCodes)
        for (const std::string& code : Split(campaign, ',')) codes.push_back(code);
    // Without this check, codes[i] could run past the end of the vector.
    ASSERT_EQ(codes.size(), size_t(Lumo::kMissionRows));

    // Sized before the loop and never resized, so every c_str pointer stored in an expected row
    // stays valid while it is compared; codes likewise lives for the whole test.
    std::vector<std::string> labels(Lumo::kMissionRows);
    for (int i = 0; i < Lumo::kMissionRows; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        MissionRow expected{};
        expected.mCode = codes[i].c_str();
        // Campaign and mission come from the index, e.g. i 13 gives 13 / 12 + 1 = 2 and 13 % 12 +
        // 1 = 2, so "2-2"; the prefix is copied exactly as the table spells it.
        labels[i] = "?????? " + std::to_string(i / 12 + 1) + "-" + std::to_string(i % 12 + 1);
        expected.mTitle = labels[i].c_str();
        expected.mTitleText = Lumo::kNoText;
        expected.mTimeScale = -1;
        expected.mBaseShips = -1;
        expected.mShipSpeed = -1.0f;
        expected.mGoalKind = 3;
        expected.mGoalValue = -1;
        expected.mPointFactor = -1.0f;
        expected.mTargetCount = -1;
        // Value-initialisation has already zeroed every other field, so the mission type, target
        // ship row, torpedo supply and the unlisted ship slots stay 0 unless a difference sets
        // them.
        for (int& flag : expected.mBonusFlags) flag = 8;
        expected.mBriefing = expected.mTip = expected.mFailHint = Lumo::kNoText;
        for (int ship : {0, 6, 10, 14, 18}) expected.mShipAllowed[ship] = 2;
        if (const auto it = kDifferences.find(i); it != kDifferences.end()) Apply(it->second, expected);
        // Comparing Describe strings rather than fields makes a mismatch print both whole rows,
        // and the scoped trace names the row.
        EXPECT_EQ(boardtest::Describe(Lumo::gMissionTable[i]), boardtest::Describe(expected));
    }
}

// Campaigns 1 to 9 end in one rank test, campaign 10 in two; every other career mission
// is labelled by its campaign and number, and mission numbers run on without a gap.
TEST(MissionTable, CareerLabelsNumberTheMissionsOfEachCampaign)
{
    const auto& table = Lumo::gMissionTable;
    EXPECT_STREQ(table[0].mTitle, "?????? 1-1");
    EXPECT_STREQ(table[10].mTitle, "?????? 1-11");
    EXPECT_STREQ(table[12].mTitle, "?????? 2-1");
    EXPECT_STREQ(table[108].mTitle, "?????? 10-1");
    EXPECT_STREQ(table[117].mTitle, "?????? 10-10");
    int rankTests = 0;
    for (int i = 0; i < Lumo::kCareerMissions; ++i) {
        // Indices 11, 23, …, 119 are the ones that end each group of twelve, and 118 is the extra
        // one, which gives 11 when the loop covers index 119.
        const bool rankTest = (i + 1) % 12 == 0 || i == 118;
        // A rank test has no label but does have title text, and every other career row has the
        // label and no title text, so both checks flip together.
        EXPECT_EQ(table[i].mTitle == nullptr, rankTest) << i;
        EXPECT_EQ(table[i].mTitleText != Lumo::kNoText, rankTest) << i;
        rankTests += rankTest;
    }
    // This count fails both when a rank test is missing and when the loop bound does not reach
    // index 119.
    EXPECT_EQ(rankTests, 11);
    // The quick game row is checked separately because it lies outside the career loop, and it has
    // no label either.
    EXPECT_EQ(table[Lumo::kQuickGameLevel].mTitle, nullptr);
}

}  // namespace
