/*
 * Checks the game's fixed data against expected values: the torpedo sprite size for each sector,
 * tables that must start zeroed, the four time-of-day tints, the default top-ten scores, the map
 * file name, the default player name, and the corner that PhotoFrameCorner computes for a
 * game-area size. Each check streams the index or size into its message, so a failure names the
 * entry that broke.
 */
#include "game/GameStaticData.h"

#include <gtest/gtest.h>

using namespace Lumo;

TEST(GameStaticData, TorpedoSpriteSizePerSector)
{
    constexpr int kSizes[kTorpedoSectors][2] = {
        {16, 34}, {17, 32}, {19, 35}, {21, 33}, {23, 34}, {24, 33}, {27, 34}, {28, 33}, {29, 34},
        {29, 33}, {30, 33}, {35, 34}, {32, 34}, {33, 32}, {37, 33}, {37, 33}, {39, 33}, {42, 32},
        {41, 32}, {43, 33}, {45, 32}, {47, 31}, {47, 31}, {51, 33}, {51, 33}, {54, 32}};
    // Sizes are compared as floats because the table's components are compared against float
    // conversions of the expected integers.
    for (int k = 0; k < kTorpedoSectors; ++k) {
        EXPECT_EQ(gTorpedoFrameSizes[k].mX, float(kSizes[k][0])) << k;
        EXPECT_EQ(gTorpedoFrameSizes[k].mY, float(kSizes[k][1])) << k;
    }
}

TEST(GameStaticData, TablesTheBoardFillsStartCleared)
{
    for (int k = 0; k < kTorpedoSectors; ++k) {
        const TorpedoFrame& f = gTorpedoFrames[k];
        // Every field of each torpedo frame and aim-path row must be exactly zero, so any value
        // given to these tables at static initialisation fails here.
        EXPECT_TRUE(f.mStart.mX == 0 && f.mStart.mY == 0 && f.mEnd.mX == 0 && f.mEnd.mY == 0 && f.mSpare == 0);
        const AimPathRow& a = gAimPath[k];
        for (const Vector2& v : {a.mAimStart, a.mAimEnd, a.mBoundaryStart, a.mBoundaryEnd})
            EXPECT_TRUE(v.mX == 0 && v.mY == 0) << k;
    }
}

TEST(GameStaticData, TimeOfDayTintsLeaveTheDayUntinted)
{
    // Index 2 is pure white, which leaves colours unchanged; the other three entries each shift
    // the colour.
    const Color want[4] = {{29, 112, 225}, {192, 193, 135}, {255, 255, 255}, {255, 148, 106}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gTimeOfDayTints[i], want[i]) << i;
}

TEST(GameStaticData, TopTenDefaultsAreBestFirstAndWaitForTheirNames)
{
    const int scores[10] = {3500000, 3000000, 2500000, 2000000, 1750000,
                            1500000, 1250000, 1000000, 800000,  500000};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(gTopTenDefaults[i].score, scores[i]) << i;
        EXPECT_EQ(gTopTenDefaults[i].name, "") << i;
    }
    EXPECT_EQ(gMapFileName, "map.dat");
    // Set during static initialisation, before any application exists: "Игрок" in Windows-1251.
    EXPECT_STREQ(gDefaultPlayerName, "\xC8\xE3\xF0\xEE\xEA");
}

TEST(GameStaticData, PhotoFrameIsCentredInTheGameArea)
{
    struct Case {
        int width, height, x, y;
    };
    // The expected corners fit (width - 170) / 2 and (height - 156) / 2 with integer division:
    // 1280 gives 1110 / 2 = 555, 720 gives 564 / 2 = 282, and the 171 by 156 case gives 1 / 2 = 0
    // and 0.
    const Case cases[] = {{1280, 720, 555, 282}, {1024, 576, 427, 210}, {171, 156, 0, 0}};
    for (const Case& c : cases) {
        const Point corner = PhotoFrameCorner(c.width, c.height);
        EXPECT_EQ(corner.mX, c.x) << c.width;
        EXPECT_EQ(corner.mY, c.y) << c.height;
    }
}
