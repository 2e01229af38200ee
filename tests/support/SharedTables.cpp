// Linked into the test programs of the game's folders: the game's shared tables as the
// program starts are put back after every test. A game run fills them in (the mission
// table's defaults, the top ten's names, the torpedo paths, the quotes shown...), and the
// tests that read them as shipped must pass in one process, in any order.
#include "board/MissionTable.h"
#include "board/ShipTable.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/PlayerProfile.h"
#include "game/Quotes.h"
#include "screens/HighScores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <optional>

namespace {

using namespace Lumo;

template <typename T, size_t N>
void CopyTable(const T (&from)[N], T (&to)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

struct SharedTables {
    std::array<MissionRow, kMissionRows> missions = gMissionTable;
    std::array<QuoteRow, gQuoteCount> quotes = gQuoteTable;
    TopTenDefault topTenDefaults[10];
    TorpedoFrame torpedoFrames[kTorpedoSectors];
    AimPathRow aimPath[kTorpedoSectors];
    ShipTypeKills shipTypeKills[kShipTypeRows];
    HighScoreBlock highScores = gHighScoreBlock;
    const char* rankNames[12];
    const char* rankNamesShort[12];
    char profileNames[kMaxProfiles][kProfileNameSize];
    int profileCount = gProfileCount;

    SharedTables()
    {
        CopyTable(gTopTenDefaults, topTenDefaults);
        CopyTable(gTorpedoFrames, torpedoFrames);
        CopyTable(gAimPath, aimPath);
        CopyTable(gShipTypeKills, shipTypeKills);
        CopyTable(gRankNames, rankNames);
        CopyTable(gRankNamesShort, rankNamesShort);
        std::memcpy(profileNames, gProfileNames, sizeof profileNames);
    }

    void PutBack() const
    {
        gMissionTable = missions;
        gQuoteTable = quotes;
        CopyTable(topTenDefaults, gTopTenDefaults);
        CopyTable(torpedoFrames, gTorpedoFrames);
        CopyTable(aimPath, gAimPath);
        CopyTable(shipTypeKills, gShipTypeKills);
        gHighScoreBlock = highScores;
        CopyTable(rankNames, gRankNames);
        CopyTable(rankNamesShort, gRankNamesShort);
        std::memcpy(gProfileNames, profileNames, sizeof profileNames);
        gProfileCount = profileCount;
    }
};

class PutSharedTablesBack : public testing::EmptyTestEventListener {
    // Taken once every static table is built, before the first test.
    void OnTestProgramStart(const testing::UnitTest&) override { mAtStart.emplace(); }
    void OnTestEnd(const testing::TestInfo&) override { mAtStart->PutBack(); }

    std::optional<SharedTables> mAtStart;
};

const bool gPutSharedTablesBack = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PutSharedTablesBack);
    return true;
}();

}  // namespace
