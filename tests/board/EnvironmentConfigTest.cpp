// The environment file and the level warp, read by a board of an application that was never
// started. Each test runs in a folder of its own, where the files are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/CommonUtils.h"
#include "board/Board.h"
#include "board/ShipLayer.h"
#include "game/GameApp.h"
#include "game/GameStaticData.h"
#include "game/Localization.h"
#include "platform/DebugLog.h"

using namespace Lumo;

namespace {

// One line of the file: a keyword, then its values as written.
struct Entry {
    std::string keyword;
    std::string values;
};

// A whole file, entry by entry, with values that tell the fields apart.
std::vector<Entry> FullEntries()
{
    // The order is the reader's order; the reader takes each entry by its position, which is why
    // the keywords can be replaced below. Letter e becomes time of day 3.
    std::vector<Entry> entries = {{"time_of_day", "e"}, {"location", "7"}};
    // Four switched-on objects whose eleven integers differ by field and by object k, e.g. object
    // 2 holds 12, 22 and so on up to 92.
    for (int k = 0; k < 4; ++k)
        entries.push_back({"object", FormatString("1 %d %d %d %d %d %d %d %d %d %d", k % 2, 10 + k, 20 + k, 30 + k,
                                                  40 + k, 50 + k, 60 + k, 70 + k, 80 + k, 90 + k)});
    // Both switches off: the obstacle is cleared, not left at -1 or 7.
    entries.push_back({"object", "0 0 5 5 5 5 5 5 7 7 7"});
    entries.push_back({"scroll_sky", "1"});
    // Torpedo points are written at 300 + 3k and so on and expected back at two thirds, 200 + 2k;
    // the fifth value 1 + k is expected unchanged.
    for (int k = 0; k < kTorpedoSectors; ++k)
        entries.push_back({"torpedo_frame", FormatString("%d %d %d %d %d", 300 + 3 * k, 600 + 3 * k, 150 + 3 * k,
                                                         75 + 3 * k, 1 + k)});
    // The first value 999 is expected to be replaced by gLayerBaseY, and mNumber is expected as k
    // + 1 rather than from this line.
    for (int k = 0; k < kShipLayerCount; ++k)
        entries.push_back({"ship_layer", FormatString("999 1.25 %d %d 1 2 3 4 5 6 7 8", 30 + k, 400 + k)});
    const std::vector<Entry> scalars = {
        {"mMaxShips", "8"},         {"mMinTimeBetweenShips", "1100"}, {"mMaxTimeBetweenShips", "2100"},
        {"mMinTimeBetweenTorpedoes", "400"}, {"mShipSinkFps", "7"},   {"mWavesFps", "12"},
        {"mShowTargetScale", "1"},  {"mGameDuration", "2"},           {"mLostTorpedoPoints", "-50"},
        {"mGenerateShips", "257"},  {"mLowAILevel", "0.5"},           {"mHighAILevel", "0.75"},
        {"mAIAdjustInterval", "3000"}, {"mMaskShipPath", "3"},
    };
    // Scalar entries come last, so a file cut at one of them keeps every table.
    entries.insert(entries.end(), scalars.begin(), scalars.end());
    return entries;
}

using KeywordFor = std::function<std::string(const Entry&)>;

// The keyword function lets a test write any word in place of each keyword, with the values
// unchanged.
std::string Text(const std::vector<Entry>& entries, const KeywordFor& keyword = &Entry::keyword)
{
    std::string text;
    for (const Entry& e : entries) text += keyword(e) + " " + e.values + "\n";
    return text;
}

std::vector<Entry> Until(const std::string& keyword)
{
    std::vector<Entry> entries = FullEntries();
    // If the keyword is absent, find_if gives end and nothing is removed; otherwise that entry and
    // all after it go.
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.keyword == keyword; });
    entries.erase(it, entries.end());
    return entries;
}

std::vector<Entry> With(const std::string& keyword, const std::string& values)
{
    std::vector<Entry> entries = FullEntries();
    // Every entry with the keyword is changed, so all torpedo frames or all layers get the same
    // values.
    for (Entry& e : entries)
        if (e.keyword == keyword) e.values = values;
    return entries;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // Searching on from at + 1 counts overlapping matches too.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class EnvironmentConfig : public testing::Test {
protected:
    void SetUp() override
    {
        // The global tables are saved before each test and put back in TearDown, since every read
        // writes them.
        std::copy(std::begin(gTorpedoFrames), std::end(gTorpedoFrames), savedFrames);
        std::copy(std::begin(gShipLayers), std::end(gShipLayers), savedLayers);
        std::filesystem::create_directories("environments");
        // A fresh board per test, built after the folder exists.
        board = std::make_unique<Board>(&app);
    }
    void TearDown() override
    {
        board.reset();
        std::copy(std::begin(savedFrames), std::end(savedFrames), gTorpedoFrames);
        std::copy(std::begin(savedLayers), std::end(savedLayers), gShipLayers);
    }

    // Reads `text` as the environment "test"; the traces of the read are kept in `trace`.
    bool Read(const std::string& text)
    {
        // The temporary stream is flushed and closed at the end of this statement, before the
        // board reads the file.
        std::ofstream("environments/test", std::ios::binary) << text;
        plat::DebugClearCaptured();
        // Index -1 makes the reader open the given name; a valid index picks a name from
        // gEnvironmentNames instead.
        const bool read = board->ReadEnvironmentConfig("test", -1);
        trace = plat::DebugCaptured();
        return read;
    }

    size_t DamageBoxes() const
    {
        // A damage box is traced as a message box titled with localised string 39 and showing
        // string 38; matching the whole text keeps other boxes out of the count.
        return Count(trace, "Message box \"" + Localization::GetString(39) + "\": " + Localization::GetString(38));
    }

    // Everything the reader writes, set apart from the file's values.
    void Scramble()
    {
        // -1 in every field the reader sets, so a field the file fails to reach still shows -1
        // afterwards.
        for (TorpedoFrame& f : gTorpedoFrames) f = TorpedoFrame{{-1, -1}, {-1, -1}, -1};
        for (ShipLayer& l : gShipLayers) {
            l.mY = l.mSecond = l.mPoints = -1;
            l.mSpeedFactor = -1;
        }
        for (EnvObjectDef& o : board->mEnvObjects) o = EnvObjectDef{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, {}};
        board->mTimeOfDay = board->mLocation = board->mScrollSky = -1;
        board->mGameDuration = board->mMaskShipPath = -1;
    }

    TorpedoFrame savedFrames[kTorpedoSectors];
    ShipLayer savedLayers[kShipLayerCount];
    GameApp app;
    std::unique_ptr<Board> board;
    std::string trace;
};

TEST_F(EnvironmentConfig, EveryEntryLandsInItsPlaceWhateverTheKeywordsSay)
{
    // Plain keywords, the same word everywhere, and words of 259, 260 and 5000 characters must all
    // give the same values.
    const std::vector<std::pair<const char*, KeywordFor>> keywordings = {
        {"proper", &Entry::keyword},
        {"all x", [](const Entry&) { return std::string("x"); }},
        {"259 long", [](const Entry&) { return std::string(259, 'k'); }},
        {"260 long", [](const Entry&) { return std::string(260, 'k'); }},
        {"5000 long", [](const Entry&) { return std::string(5000, 'k'); }},
    };
    for (const auto& [label, keyword] : keywordings) {
        SCOPED_TRACE(label);
        Scramble();
        ASSERT_TRUE(Read(Text(FullEntries(), keyword)));
        EXPECT_EQ(Count(trace, "Error"), 0u) << trace;
        EXPECT_EQ(DamageBoxes(), 0u);
        // The traced banners name the file, then the location and time letter as read, here 7 and
        // e.
        EXPECT_NE(trace.find("***************** Environment FILE is [test] *****************\n"), std::string::npos);
        EXPECT_NE(trace.find("*************** Actual environment is [7e] ***************\n"), std::string::npos);

        const Board& b = *board;
        EXPECT_EQ(b.mTimeOfDay, 3);
        EXPECT_EQ(b.mLocation, 7);
        for (int k = 0; k < 4; ++k) {
            const EnvObjectDef& o = b.mEnvObjects[k];
            const std::vector<int> got = {o.mStillSwitch, o.mAnimSwitch, o.mStillX,          o.mStillY,
                                          o.mAnimX,       o.mAnimY,      o.mStillLayer,      o.mAnimLayer,
                                          o.mObstacleY,   o.mObstacleLeftX, o.mObstacleRightX};
            EXPECT_EQ(got, (std::vector<int>{1, k % 2, 10 + k, 20 + k, 30 + k, 40 + k, 50 + k, 60 + k, 70 + k, 80 + k,
                                             90 + k}))
                << "object " << k;
        }
        // Both switches off: the still x and anim layer keep the file's 5 while the three obstacle
        // values become 0.
        const EnvObjectDef& off = b.mEnvObjects[4];
        EXPECT_EQ(off.mStillX, 5);
        EXPECT_EQ(off.mAnimLayer, 5);
        EXPECT_EQ(off.mObstacleY, 0);
        EXPECT_EQ(off.mObstacleLeftX, 0);
        EXPECT_EQ(off.mObstacleRightX, 0);
        EXPECT_EQ(b.mScrollSky, 1);

        for (int k = 0; k < kTorpedoSectors; ++k) {
            const TorpedoFrame& f = gTorpedoFrames[k];
            // Written 300 + 3k, read 200 + 2k: frame 1's 303 becomes 202.
            EXPECT_EQ(f.mStart.mX, 200.0f + 2 * k) << "frame " << k;
            EXPECT_EQ(f.mStart.mY, 400.0f + 2 * k) << "frame " << k;
            EXPECT_EQ(f.mEnd.mX, 100.0f + 2 * k) << "frame " << k;
            EXPECT_EQ(f.mEnd.mY, 50.0f + 2 * k) << "frame " << k;
            EXPECT_EQ(f.mSpare, 1.0f + k) << "frame " << k;
        }
        for (int k = 0; k < kShipLayerCount; ++k) {
            const ShipLayer& l = gShipLayers[k];
            // The file's 999 gives way to the layer's base y; layer 4 lands at 191.
            EXPECT_EQ(l.mY, gLayerBaseY[k]) << "layer " << k;
            EXPECT_EQ(l.mSpeedFactor, 1.25f) << "layer " << k;
            EXPECT_EQ(l.mSecond, 30 + k) << "layer " << k;
            EXPECT_EQ(l.mPoints, 400 + k) << "layer " << k;
            EXPECT_EQ(l.mNumber, k + 1) << "layer " << k;
        }
        EXPECT_EQ(gShipLayers[4].mY, 191);

        EXPECT_EQ(b.mMaxShips, 8);
        EXPECT_EQ(b.mMinTimeBetweenShips, 1100);
        EXPECT_EQ(b.mMaxTimeBetweenShips, 2100);
        EXPECT_EQ(b.mMinTimeBetweenTorpedoes, 400);
        EXPECT_EQ(b.mShipSinkFps, 7);
        EXPECT_EQ(b.mWavesFps, 12);
        EXPECT_EQ(b.mShowTargetScale, 1);
        // Minutes to milliseconds plus 999: 2 gives 120999.
        EXPECT_EQ(b.mGameDuration, 2 * 60000 + 999);
        EXPECT_EQ(b.mLostTorpedoPoints, -50);
        EXPECT_EQ(b.mGenerateShips, 257);
        EXPECT_EQ(b.mLowAILevel, 0.5f);
        EXPECT_EQ(b.mHighAILevel, 0.75f);
        EXPECT_EQ(b.mAIAdjustInterval, 3000);
        EXPECT_EQ(b.mMaskShipPath, 3);
    }
}

TEST_F(EnvironmentConfig, OnlyLowerCaseEMAndNAreNotDay)
{
    // Lowercase n, m and e give 0, 1 and 3; every other character, capitals included, gives day 2.
    const std::vector<std::pair<char, int>> cases = {{'e', 3}, {'m', 1}, {'n', 0}, {'d', 2},
                                                     {'D', 2}, {'N', 2}, {'E', 2}, {'7', 2}};
    for (const auto& [letter, code] : cases) {
        ASSERT_TRUE(Read(Text(With("time_of_day", std::string(1, letter)))));
        EXPECT_EQ(board->mTimeOfDay, code) << letter;
        // The trace repeats the letter as written, even when it was taken as day.
        EXPECT_NE(trace.find(std::string("Actual environment is [7") + letter + "]"), std::string::npos) << trace;
    }
    // No letter at all: day.
    board->mTimeOfDay = 0;
    // A bare keyword is one atom of the two expected; the field is set to day and the shortfall
    // traced.
    Read("time_of_day");
    EXPECT_EQ(board->mTimeOfDay, 2);
    EXPECT_NE(trace.find("Error reading time of day. Expected 2 atoms, found 1."), std::string::npos) << trace;
}

TEST_F(EnvironmentConfig, AFileEndingEarlyLeavesTheRestAndTracesEachMissingEntry)
{
    Scramble();
    board->mLostTorpedoPoints = 123;
    board->mAIAdjustInterval = 456;
    // The file stops before mGameDuration, so that entry and every one after it are missing.
    ASSERT_TRUE(Read(Text(Until("mGameDuration"))));
    EXPECT_EQ(board->mShowTargetScale, 1);  // the last entry present
    // An unread duration is set to 60000, without the 999 of a read one, while the later fields
    // keep what they held: 123, 456 and the scrambled -1.
    EXPECT_EQ(board->mGameDuration, 60000);
    EXPECT_EQ(board->mLostTorpedoPoints, 123);
    EXPECT_EQ(board->mAIAdjustInterval, 456);
    EXPECT_EQ(board->mMaskShipPath, -1);
    for (const char* key : {"mGameDuration", "mLostTorpedoPoints", "mGenerateShips", "mLowAILevel", "mHighAILevel",
                            "mAIAdjustInterval", "mMaskShipPath"})
        EXPECT_EQ(Count(trace, FormatString("Error reading %s. Expected 2 atoms, found -1.", key)), 1u) << key;
    EXPECT_EQ(Count(trace, "Error reading"), 7u) << trace;

    // A keyword without its value is one atom short.
    board->mMaskShipPath = 5;
    std::vector<Entry> entries = FullEntries();
    entries.back().values = "";
    Read(Text(entries));
    // Set to 5 just before, the field comes out -1 when its value is missing.
    EXPECT_EQ(board->mMaskShipPath, -1);
    EXPECT_NE(trace.find("Error reading mMaskShipPath. Expected 2 atoms, found 1."), std::string::npos) << trace;

    // Ending inside the tables: the frame and layer traces carry their index.
    Read(Text(Until("ship_layer")));
    EXPECT_NE(trace.find("Error reading ship layer 0. Expected 13 atoms, found -1."), std::string::npos);
    EXPECT_NE(trace.find("Error reading ship layer 11. Expected 13 atoms, found -1."), std::string::npos);
    EXPECT_EQ(Count(trace, "Error reading torpedo frame"), 0u);
    EXPECT_EQ(gShipLayers[4].mY, 191);
}

TEST_F(EnvironmentConfig, AShortObjectDefinitionRaisesTheDamageBoxAndReadingGoesOn)
{
    // The fifth record lacks its last integer; its scan stops at the next keyword, which
    // the next entry then reads as its own.
    std::vector<Entry> entries = FullEntries();
    // entries[6] is the switched-off fifth object, given ten values instead of eleven.
    entries[6].values = "1 1 1 1 1 1 1 1 1 1";
    ASSERT_TRUE(Read(Text(entries)));
    EXPECT_EQ(DamageBoxes(), 1u);
    EXPECT_NE(trace.find("Error reading object definition. Expected 12 atoms, found 11."), std::string::npos) << trace;
    EXPECT_EQ(Count(trace, "Error reading"), 1u) << trace;
    // The fifth object's values shift: obstacle y takes the tenth 1, the right edge stays 0, and
    // the entries after it still read, so scroll sky is 1 and the mask path 3.
    EXPECT_EQ(board->mEnvObjects[4].mObstacleRightX, 0);
    EXPECT_EQ(board->mEnvObjects[4].mObstacleY, 1);
    EXPECT_EQ(board->mScrollSky, 1);
    EXPECT_EQ(board->mMaskShipPath, 3);
}

TEST_F(EnvironmentConfig, RatesOfZeroOrLessAreRefusedAndReportedAsDamage)
{
    struct Case {
        const char* sink;
        const char* waves;
        int expectSink;
        int expectWaves;
        size_t boxes;
    };
    // The rates start at 6 and 10; a refused rate keeps that value, and each refusal adds one
    // damage box.
    const Case cases[] = {
        {"0", "12", 6, 12, 1},
        {"7", "0", 7, 10, 1},
        {"-3", "-1", 6, 10, 2},
        {"", "", 6, 10, 0},  // unread: the values held before stay, without a refusal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sink) + " / " + c.waves);
        board->mShipSinkFps = 6;
        board->mWavesFps = 10;
        std::vector<Entry> entries = With("mShipSinkFps", c.sink);
        for (Entry& e : entries)
            if (e.keyword == "mWavesFps") e.values = c.waves;
        ASSERT_TRUE(Read(Text(entries)));
        EXPECT_EQ(board->mShipSinkFps, c.expectSink);
        EXPECT_EQ(board->mWavesFps, c.expectWaves);
        EXPECT_EQ(DamageBoxes(), c.boxes);
        // Each damage box matches one refusal trace.
        EXPECT_EQ(Count(trace, "Refused"), c.boxes) << trace;
        EXPECT_EQ(board->mMaskShipPath, 3);  // reading went on
    }
}

TEST_F(EnvironmentConfig, NumbersThatAreNotFiniteOrHugeAreRefusedAndReportedAsDamage)
{
    // The C library's scan reads these as floats; no path, speed or level can be one, nor
    // beyond 100000 either way.
    struct Case {
        const char* keyword;
        const char* values;
    };
    // Not-a-number and infinities in several spellings and cases, plus finite values beyond 100000
    // such as 1e30, -100001 and 3e38.
    const Case cases[] = {
        {"torpedo_frame", "300 nan 150 75 1"},
        {"torpedo_frame", "300 600 150 75 inf"},
        {"ship_layer", "999 -infinity 30 400 1 2 3 4 5 6 7 8"},
        {"ship_layer", "999 NAN 30 400 1 2 3 4 5 6 7 8"},
        {"mLowAILevel", "nan"},
        {"mHighAILevel", "-inf"},
        {"ship_layer", "999 1e30 30 400 1 2 3 4 5 6 7 8"},
        {"torpedo_frame", "300 600 -100001 75 1"},
        {"mHighAILevel", "3e38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + c.values);
        Scramble();
        board->mLowAILevel = board->mHighAILevel = 0.25f;
        ASSERT_TRUE(Read(Text(With(c.keyword, c.values))));
        // Every entry of the keyword held the value: each is refused, the rest is read.
        const size_t refused = c.keyword == std::string("torpedo_frame")  ? size_t(kTorpedoSectors)
                               : c.keyword == std::string("ship_layer") ? size_t(kShipLayerCount)
                                                                          : 1;
        EXPECT_EQ(DamageBoxes(), refused);
        EXPECT_EQ(Count(trace, "is not a finite number"), refused) << trace;
        for (const TorpedoFrame& f : gTorpedoFrames) {
            // A refused frame keeps the scrambled -1 as its start x; frames not under test read as
            // 200 + 2k.
            const float held = c.keyword == std::string("torpedo_frame") ? -1.0f : f.mStart.mX;
            EXPECT_EQ(f.mStart.mX, held);
            EXPECT_TRUE(std::isfinite(f.mStart.mY) && std::isfinite(f.mSpare));
        }
        for (int k = 0; k < kShipLayerCount; ++k) {
            const bool layers = c.keyword == std::string("ship_layer");
            EXPECT_EQ(gShipLayers[k].mSpeedFactor, layers ? -1.0f : 1.25f);
            // A refused layer keeps its speed factor at -1 yet takes the integers after it, all 30
            // here.
            EXPECT_EQ(gShipLayers[k].mSecond, layers ? 30 : 30 + k);  // the rest of the entry is read
        }
        // A refused AI level keeps the 0.25 set before the read.
        EXPECT_EQ(board->mLowAILevel, c.keyword == std::string("mLowAILevel") ? 0.25f : 0.5f);
        EXPECT_EQ(board->mHighAILevel, c.keyword == std::string("mHighAILevel") ? 0.25f : 0.75f);
        EXPECT_EQ(board->mMaskShipPath, 3);  // reading went on
    }
}

TEST_F(EnvironmentConfig, AGameDurationNoIntCanHoldCountsAsUnread)
{
    // 35792 minutes are 2147520000 ms, past the int maximum 2147483647, as are the negative and
    // largest values; each is refused and the duration falls to 60000.
    for (const char* minutes : {"35792", "-35792", "2147483647"}) {
        board->mGameDuration = 5;
        ASSERT_TRUE(Read(Text(With("mGameDuration", minutes))));
        EXPECT_EQ(board->mGameDuration, 60000) << minutes;
        EXPECT_NE(trace.find("Refused mGameDuration"), std::string::npos) << trace;
    }
    ASSERT_TRUE(Read(Text(With("mGameDuration", "35791"))));
    // 35791 x 60000 + 999 = 2147460999 still fits in an int.
    EXPECT_EQ(board->mGameDuration, 35791 * 60000 + 999);
}

TEST_F(EnvironmentConfig, AMissingFileChangesNothingAndIsOnlyTraced)
{
    // A first read gives known values to compare with after the failed one.
    Read(Text(FullEntries()));
    const int location = board->mLocation;
    const float frame = gTorpedoFrames[3].mEnd.mX;
    plat::DebugClearCaptured();
    // The missing file returns false, traces its name and the error, raises no damage box and
    // leaves the board and tables as they were.
    EXPECT_FALSE(board->ReadEnvironmentConfig("nowhere", -1));
    trace = plat::DebugCaptured();
    EXPECT_NE(trace.find("***************** Environment FILE is [nowhere] *****************\n"), std::string::npos);
    EXPECT_NE(trace.find("Error opening environment config file nowhere."), std::string::npos) << trace;
    EXPECT_EQ(DamageBoxes(), 0u);
    EXPECT_EQ(board->mLocation, location);
    EXPECT_EQ(gTorpedoFrames[3].mEnd.mX, frame);
}

TEST_F(EnvironmentConfig, AnIndexNamesAnEntryOfTheTableInsteadOfTheName)
{
    EXPECT_STREQ(gEnvironmentNames[0], "1n");
    EXPECT_STREQ(gEnvironmentNames[3], "1e");
    EXPECT_STREQ(gEnvironmentNames[42], "11d");
    EXPECT_STREQ(gEnvironmentNames[47], "12e");
    // Written under entry 42's name, so reading with index 42 opens it whatever name is passed.
    std::ofstream("environments/11d") << Text(With("location", "11"));
    plat::DebugClearCaptured();
    EXPECT_TRUE(board->ReadEnvironmentConfig("unused", 42));
    EXPECT_EQ(board->mLocation, 11);
    EXPECT_NE(plat::DebugCaptured().find("Environment FILE is [11d]"), std::string::npos);
}

TEST(LevelWarp, OnlyAMissionRowIsTaken)
{
    struct Case {
        const char* text;
        int warp;
        const char* traced;
    };
    // Only 0 to 120 are taken; text without a number or an empty file is no warp, and numbers out
    // of range, including ones too wide for 32 or 64 bits, are refused whole.
    const Case cases[] = {
        {"37", 37, "Wrapping to level [37]\n"},
        {"  0\n", 0, "Wrapping to level [0]\n"},
        {"120", 120, "Wrapping to level [120]\n"},
        {"abc", -1, "No level warp found\n"},
        {"", -1, "No level warp found\n"},
        {"121", -1, "Level warp [121] names no mission; ignored\n"},
        {"-1", -1, "Level warp [-1] names no mission; ignored\n"},
        {"999999999999", -1, "Level warp [999999999999] names no mission; ignored\n"},
        {"4294967333", -1, "Level warp [4294967333] names no mission; ignored\n"},  // 37 in 32 bits
        {"99999999999999999999999", -1, "names no mission; ignored\n"},
    };
    GameApp app;
    for (const Case& c : cases) {
        // Each case rewrites load_level.txt, which the Board constructor reads, so a new board is
        // built per case.
        std::ofstream("load_level.txt") << c.text;
        plat::DebugClearCaptured();
        Board board(&app);
        EXPECT_EQ(board.mLevelWarp, c.warp) << c.text;
        const std::string trace = plat::DebugCaptured();
        EXPECT_NE(trace.find(c.traced), std::string::npos) << c.text << "\n" << trace;
        // An accepted warp is traced once, a refused or absent one never.
        EXPECT_EQ(Count(trace, "Wrapping to level"), c.warp == -1 ? 0u : 1u) << c.text;
    }
    // Without the file the board has no warp and traces nothing containing evel warp, which
    // matches both Level and level.
    std::filesystem::remove("load_level.txt");
    plat::DebugClearCaptured();
    Board board(&app);
    EXPECT_EQ(board.mLevelWarp, -1);
    EXPECT_EQ(Count(plat::DebugCaptured(), "evel warp"), 0u);
}

}  // namespace
