// The environment files read by the board, checked with the reader's own scan formats and
// against what the board needs of their values; the career map's markers; the shortcuts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "ContentFixture.h"

namespace {

using namespace contenttest;

constexpr float kScreenHeight = 720.0f;

// The torpedo sprite size of each launcher sector, as the game's static data holds it.
constexpr float kTorpedoFrameSizes[26][2] = {
    {16, 34}, {17, 32}, {19, 35}, {21, 33}, {23, 34}, {24, 33}, {27, 34}, {28, 33}, {29, 34},
    {29, 33}, {30, 33}, {35, 34}, {32, 34}, {33, 32}, {37, 33}, {37, 33}, {39, 33}, {42, 32},
    {41, 32}, {43, 33}, {45, 32}, {47, 31}, {47, 31}, {51, 33}, {51, 33}, {54, 32}};

struct Environment {
    char timeOfDay = 0;
    int location = 0;
    int objects[5][11] = {};
    int scrollSky = 0;
    float frames[26][5] = {};  // divided by 1.5 like the reader does
    float layerSpeed[12] = {};
    int scalars[12] = {};  // mMaxShips .. mGenerateShips, mAIAdjustInterval, mMaskShipPath
    float aiLevels[2] = {};
    int badEntries = 0;  // entries whose scan yielded the wrong number of atoms
};

enum Scalar { MaxShips, MinShipGap, MaxShipGap, MinTorpedoGap, SinkFps, WavesFps };

// The entries in the reader's order and formats; a keyword is read and skipped.
Environment Read(const fs::path& path)
{
    Environment env;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        env.badEntries = -1;
        return env;
    }
    char key[260];
    auto expect = [&env](int found, int atoms) { env.badEntries += found != atoms; };
    expect(std::fscanf(f, "%259s %c", key, &env.timeOfDay), 2);
    expect(std::fscanf(f, "%259s %d", key, &env.location), 2);
    for (auto& o : env.objects)
        expect(std::fscanf(f, "%259s %d %d %d %d %d %d %d %d %d %d %d", key, &o[0], &o[1], &o[2],
                           &o[3], &o[4], &o[5], &o[6], &o[7], &o[8], &o[9], &o[10]), 12);
    expect(std::fscanf(f, "%259s %d", key, &env.scrollSky), 2);
    for (auto& t : env.frames) {
        expect(std::fscanf(f, "%259s %f %f %f %f %f", key, &t[0], &t[1], &t[2], &t[3], &t[4]), 6);
        for (int i = 0; i < 4; ++i) t[i] /= 1.5f;
    }
    for (float& speed : env.layerSpeed) {
        int v[12];
        expect(std::fscanf(f, "%259s %d %f %d %d %d %d %d %d %d %d %d %d", key, &v[0], &speed,
                           &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]), 13);
    }
    for (int i = 0; i < 10; ++i) expect(std::fscanf(f, "%259s %d", key, &env.scalars[i]), 2);
    for (float& level : env.aiLevels) expect(std::fscanf(f, "%259s %f", key, &level), 2);
    for (int i = 10; i < 12; ++i) expect(std::fscanf(f, "%259s %d", key, &env.scalars[i]), 2);
    expect(std::fscanf(f, "%259s", key), EOF);  // nothing after the last entry
    std::fclose(f);
    return env;
}

struct Line {
    float x0, y0, x1, y1;
};

bool Slanted(const Line& l) { return l.x0 != l.x1 && l.y0 != l.y1; }

// The aiming rule: which sector a point lies in, -1 for none.
int SectorAt(const Line (&boundaries)[25], float x, float y)
{
    auto side = [&](const Line& b) { return (x - b.x0) / (b.x1 - b.x0) - (y - b.y0) / (b.y1 - b.y0); };
    for (int k = 0; k < 26; ++k) {
        const float left = k == 0 ? -1.0f : side(boundaries[k - 1]);
        const float right = k == 25 ? 1.0f : side(boundaries[k]);
        if (left < 0 && right > 0) return k;
    }
    return -1;
}

void ExpectPlayable(const Environment& env)
{
    // Aim lines: each path shifted by the sprite size at its two ends' scales.
    Line aim[26];
    for (int k = 0; k < 26; ++k) {
        const float* t = env.frames[k];
        EXPECT_LT(t[3], 130.0f) << "sector " << k << " must end where torpedoes are lost";
        EXPECT_GT(t[1], t[3]) << "sector " << k << " runs up the screen";
        const float nearScale = (t[1] - 100.0f) / kScreenHeight + 0.1f;
        aim[k] = {kTorpedoFrameSizes[k][0] * nearScale + t[0], kTorpedoFrameSizes[k][1] * nearScale + t[1],
                  kTorpedoFrameSizes[k][0] * 0.1f + t[2], kTorpedoFrameSizes[k][1] * 0.1f + t[3]};
        EXPECT_TRUE(Slanted(aim[k])) << "aim line " << k;
    }
    Line boundaries[25];
    for (int k = 0; k < 25; ++k) {
        boundaries[k] = {aim[k].x0 + (aim[k + 1].x0 - aim[k].x0) / 2, aim[k].y0 + (aim[k + 1].y0 - aim[k].y0) / 2,
                         aim[k].x1 + (aim[k + 1].x1 - aim[k].x1) / 2, aim[k].y1 + (aim[k + 1].y1 - aim[k].y1) / 2};
        EXPECT_TRUE(Slanted(boundaries[k])) << "boundary " << k;
    }
    // Every sector can be aimed at: the middle of its aim line lies in it.
    for (int k = 0; k < 26; ++k)
        EXPECT_EQ(SectorAt(boundaries, (aim[k].x0 + aim[k].x1) / 2, (aim[k].y0 + aim[k].y1) / 2), k);

    EXPECT_GE(env.scalars[SinkFps], 1);
    EXPECT_GE(env.scalars[WavesFps], 1);
    EXPECT_GT(env.scalars[MinTorpedoGap], 0);
    for (float speed : env.layerSpeed) {
        EXPECT_GT(speed, 0.0f);
        EXPECT_GE(int(100.0f / (float(env.scalars[WavesFps]) * speed * 1.5f)), 1) << "foam period";
    }
}

// The board loads the scenery from the location's folder for the time of day; every object
// the file switches on has its picture there.
void ExpectSceneryInItsFolder(const Environment& env)
{
    const char* suffix = env.timeOfDay == 'e' ? "evening" : env.timeOfDay == 'n' ? "night"
                         : env.timeOfDay == 'm' ? "morning" : "day";
    const fs::path folder = GameDir() / "images" / ("env" + std::to_string(env.location)) / suffix;
    int shown = 0;
    for (int o = 0; o < 5; ++o) {
        const std::string object = "IMAGE_OBJECT" + std::to_string(o + 1);
        if (env.objects[o][0]) EXPECT_TRUE(fs::exists(folder / (object + "_STATIC.png"))) << folder << " " << o;
        if (env.objects[o][1]) EXPECT_TRUE(fs::exists(folder / (object + "_00.png"))) << folder << " " << o;
        shown += env.objects[o][0] + env.objects[o][1];
    }
    EXPECT_GT(shown, 0) << "no scenery";
}

TEST(GeneratedEnvironments, EveryCodeReadsCompletelyAndIsPlayable)
{
    // A map number 1 to 50 and a time-of-day letter: the mission table's codes and the quick
    // game's random ones (maps 1 to 12) are all among them.
    for (int map = 1; map <= 50; ++map)
        for (char timeOfDay : {'d', 'e', 'n', 'm'}) {
            const std::string code = std::to_string(map) + timeOfDay;
            SCOPED_TRACE(code);
            const Environment env = Read(GameDir() / "environments" / code);
            ASSERT_EQ(env.badEntries, 0);
            EXPECT_EQ(env.timeOfDay, timeOfDay);
            ExpectSceneryInItsFolder(env);
            ExpectPlayable(env);
        }
}

TEST(GeneratedEnvironments, NoLevelWarpIsShipped)
{
    EXPECT_FALSE(fs::exists(GameDir() / "load_level.txt"));
}

TEST(GeneratedMap, HoldsOneMarkerPerCareerMission)
{
    FILE* f = std::fopen((GameDir() / "map.dat").c_str(), "rt");
    ASSERT_TRUE(f);
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        int number = 0, x = 0, y = 0, flag = 0;
        ASSERT_EQ(std::fscanf(f, "%d %d %d %d\n", &number, &x, &y, &flag), 4);
        EXPECT_EQ(number, i + 1);
        // Clear of the screen edges and of the button row at the bottom.
        EXPECT_TRUE(x >= 40 && x <= 1240 && y >= 60 && y <= 600) << x << "," << y;
        const bool rankTest = (i % 12 == 11 && i < 108) || i >= 118;
        EXPECT_EQ(flag, rankTest ? 4 : 3);  // not yet reached
    }
    int extra = 0;
    EXPECT_EQ(std::fscanf(f, "%d", &extra), EOF);
    std::fclose(f);
}

TEST(GeneratedShortcuts, NameAWebAddress)
{
    for (const char* name : {"website.url", "play.url"}) {
        std::ifstream in(GameDir() / name, std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(text.rfind("[InternetShortcut]\r\n", 0), 0u) << name;
        EXPECT_NE(text.find("\r\nURL=http://"), std::string::npos) << name;
    }
}

}  // namespace
