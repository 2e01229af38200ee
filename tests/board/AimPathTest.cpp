// The aim lines and sector boundaries, the board's random range, and the floating-object
// table of a target-practice mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "base/CRand.h"
#include "board/Board.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"

using namespace Lumo;

namespace {

// The torpedo paths and the aim path are shared tables: each test starts from zeros and puts
// them back as it found them.
class AimPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::copy(std::begin(gTorpedoFrames), std::end(gTorpedoFrames), savedFrames);
        std::copy(std::begin(gAimPath), std::end(gAimPath), savedPath);
        std::fill(std::begin(gTorpedoFrames), std::end(gTorpedoFrames), TorpedoFrame{});
        std::fill(std::begin(gAimPath), std::end(gAimPath), AimPathRow{});
    }
    void TearDown() override
    {
        std::copy(std::begin(savedFrames), std::end(savedFrames), gTorpedoFrames);
        std::copy(std::begin(savedPath), std::end(savedPath), gAimPath);
    }

    GameApp app;
    Board board{&app};
    TorpedoFrame savedFrames[kTorpedoSectors];
    AimPathRow savedPath[kTorpedoSectors];
};

void ExpectPoint(const Vector2& actual, float x, float y)
{
    EXPECT_NEAR(actual.mX, x, 1e-3);
    EXPECT_NEAR(actual.mY, y, 1e-3);
}

}  // namespace

TEST_F(AimPath, AimLinesShiftEachEndByTheSpriteSizeAtItsScale)
{
    // Sector 3 (sprite 21 x 33) starts at y 100: the near scale is 0.1 like the far one.
    gTorpedoFrames[3] = {{200, 100}, {300, 50}};
    // Sector 4 (sprite 23 x 34) starts at y 460: (460 - 100) / 720 + 0.1 = 0.6.
    gTorpedoFrames[4] = {{400, 460}, {500, 40}};
    board.BuildTorpedoSectors();

    ExpectPoint(gAimPath[3].mAimStart, 202.1f, 103.3f);
    ExpectPoint(gAimPath[3].mAimEnd, 302.1f, 53.3f);
    ExpectPoint(gAimPath[4].mAimStart, 413.8f, 480.4f);
    ExpectPoint(gAimPath[4].mAimEnd, 502.3f, 43.4f);
}

TEST_F(AimPath, BoundariesLieMidwayAndTheLastRowHasNone)
{
    // Sector 24 (51 x 33) at scale 0.1; sector 25 (54 x 32) starts at y 280, scale 0.35.
    gTorpedoFrames[24] = {{600, 100}, {700, 40}};
    gTorpedoFrames[25] = {{640, 280}, {760, 60}};
    board.BuildTorpedoSectors();

    ExpectPoint(gAimPath[25].mAimStart, 658.9f, 291.2f);
    ExpectPoint(gAimPath[25].mAimEnd, 765.4f, 63.2f);
    // Between (605.1, 103.3)-(705.1, 43.3) and (658.9, 291.2)-(765.4, 63.2).
    ExpectPoint(gAimPath[24].mBoundaryStart, 632.0f, 197.25f);
    ExpectPoint(gAimPath[24].mBoundaryEnd, 735.25f, 53.25f);
    ExpectPoint(gAimPath[25].mBoundaryStart, 0, 0);
    ExpectPoint(gAimPath[25].mBoundaryEnd, 0, 0);
}

TEST(RandomInRange, OneDrawScaledIntoTheRange)
{
    // The generator seeded with 1 gives 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358,
    // 26962, 24464; x / 32768 x 7 + 14 truncated.
    gCRand.Seed(1);
    std::vector<int> drawn;
    for (int i = 0; i < 10; ++i) drawn.push_back(Board::RandomInRange(14, 20));
    EXPECT_EQ(drawn, (std::vector<int>{14, 17, 15, 19, 18, 17, 16, 20, 19, 19}));

    for (int i = 0; i < 100; ++i) EXPECT_EQ(Board::RandomInRange(5, 5), 5);
    // One draw each: the generator went on by exactly 110 values.
    CRand replay(1);
    for (int i = 0; i < 110; ++i) replay.Next();
    EXPECT_EQ(gCRand.Next(), replay.Next());
}

TEST(SeaObjectTable, RowsFromTheGeneratorInDrawOrder)
{
    struct Row {
        int count;
        int kind;  // meaningful only with a count
    };
    struct Case {
        uint32_t seed;
        Row rows[10];
    } cases[] = {
        // Counts are draws mod 11, kinds 14 + draw x 7 / 32768; seed 1 draws 41, 18467, ...
        {1, {{0, 0}, {8, 17}, {9, 19}, {7, 17}, {0, 0}, {5, 20}, {1, 19}, {7, 20}, {0, 0}, {5, 17}}},
        // Row 3 comes out empty and draws no kind; row 7 holds ten.
        {14, {{0, 0}, {7, 19}, {7, 16}, {0, 0}, {0, 0}, {3, 18}, {3, 16}, {10, 14}, {0, 0}, {7, 17}}},
    };
    const int values[10] = {10, 50, 100, 200, 500, 1000, 2500, 5000, 7500, 10000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        GameApp app;
        Board board(&app);
        SeaObjectSpawnRow rows[10];
        for (SeaObjectSpawnRow& row : rows) row.mCount = 99;
        gCRand.Seed(c.seed);
        board.BuildSeaObjectTable(rows);

        int draws = 0;
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            ASSERT_EQ(rows[k].mCount, c.rows[k].count);
            if (k % 4 != 0) ++draws;
            if (rows[k].mCount == 0) continue;
            ++draws;
            EXPECT_EQ(rows[k].mKind, c.rows[k].kind);
            EXPECT_EQ(rows[k].mLayer, k + 1);
            EXPECT_EQ(rows[k].mValue, values[k]);
        }
        CRand replay(c.seed);
        for (int i = 0; i < draws; ++i) replay.Next();
        EXPECT_EQ(gCRand.Next(), replay.Next());
    }
}

TEST(SeaObjectTable, PositionsSpreadBetween360AndTheRightMargin)
{
    // Seed 1 puts one object on row 6, seed 14 ten on row 7, seed 1 eight on row 1.
    struct Case {
        uint32_t seed;
        int row;
        std::vector<int> x;
    } cases[] = {
        {1, 6, {795}},
        {14, 7, {439, 518, 597, 676, 755, 834, 913, 992, 1071, 1150}},
        {1, 1, {456, 552, 648, 744, 840, 936, 1032, 1128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        GameApp app;
        Board board(&app);
        gCRand.Seed(c.seed);
        SeaObjectSpawnRow rows[10];
        board.BuildSeaObjectTable(rows);
        const SeaObjectSpawnRow& row = rows[c.row];
        EXPECT_EQ(std::vector<int>(row.mX, row.mX + row.mCount), c.x);
    }
}
