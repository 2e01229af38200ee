// The high-score block and its file: the byte layout, loading and saving (short files refused,
// longer files and odd indices kept, failed writes), the reset and the rules of the level, rank
// and top-ten records.
#include "screens/HighScores.h"

#include "game/GameStaticData.h"
#include "game/PlayerProfile.h"
#include "game/ProfileFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using namespace Lumo;

namespace {

namespace fs = std::filesystem;

// The tests compare the block byte for byte with file images and read its fields at file offsets,
// which only holds if the struct has no padding.
static_assert(sizeof(HighScoreBlock) == kHighScoreFileSize, "the block has no padding");

// The rank table starts after the level table: 120 rows of 40 bytes make 4800.
constexpr size_t kRanksAt = 4800;
// The rank table is 12 rows of 20 bytes, so 4800 + 240 = 5040. The ten 24-byte top-ten rows then
// end at 5280, the file size.
constexpr size_t kTopTenAt = 5040;

// A high-score file built by hand: 5280 bytes, fields put at their offsets.
struct FileImage {
    // The image starts all zero, so any field left unset reads as 0 and any name as empty, with
    // its terminator already in place.
    std::string bytes = std::string(kHighScoreFileSize, '\0');

    void Int(size_t at, int32_t value)
    {
        // Writes the value low byte first: 0x01020304 becomes 04 03 02 01. Going through uint32_t
        // makes a negative value such as -1 come out as FF FF FF FF.
        for (int i = 0; i < 4; ++i) bytes[at + i] = char(uint32_t(value) >> (8 * i));
    }
    // Copies exactly name.size() bytes in place and adds no terminator. The zeroed image supplies
    // it, and a string with an embedded NUL is copied whole.
    void Name(size_t at, const std::string& name) { bytes.replace(at, name.size(), name); }
    // The level row's fields sit at +0 score, +4 score rank, +8 name, +20 time, +24 time rank and
    // +28 time name. Level(119) is 4760, the last row.
    static size_t Level(int row) { return size_t(row) * 40; }
    // The rank row's fields sit at +0 score, +4 row index and +8 name. Rank(11) is 4800 + 220 =
    // 5020.
    static size_t Rank(int row) { return kRanksAt + size_t(row) * 20; }
    // The top-ten row's fields sit at +0 default index, +4 score, +8 rank index and +12 name.
    // TopTen(9) is 5040 + 216 = 5256.
    static size_t TopTen(int row) { return kTopTenAt + size_t(row) * 24; }
};

// The image every layout test starts from: rows at both ends of each table, a negative
// number, and a name with bytes after its terminator.
FileImage SampleImage()
{
    FileImage f;
    f.Int(FileImage::Level(0) + 0, 123450);
    f.Int(FileImage::Level(0) + 4, 3);
    // The bytes after the terminator are checked too, so a load that copied only up to the first
    // NUL would be caught.
    f.Name(FileImage::Level(0) + 8, std::string("Anna\0old", 8));
    f.Int(FileImage::Level(0) + 20, 95);
    f.Int(FileImage::Level(0) + 24, 4);
    f.Name(FileImage::Level(0) + 28, "Boris");
    f.Int(FileImage::Level(119) + 0, 7);
    f.Int(FileImage::Level(119) + 4, 12);
    f.Name(FileImage::Level(119) + 8, "Zed");
    f.Int(FileImage::Level(119) + 20, 1000);
    f.Int(FileImage::Level(119) + 24, 12);
    f.Int(FileImage::Rank(0) + 0, 5000);
    f.Int(FileImage::Rank(0) + 4, 0);
    f.Name(FileImage::Rank(0) + 8, "Cleo");
    // Four distinct bytes, so a load that read the field in the wrong byte order gives a different
    // number.
    f.Int(FileImage::Rank(11) + 0, 0x01020304);
    f.Int(FileImage::Rank(11) + 4, 11);
    f.Name(FileImage::Rank(11) + 8, "Eleven-char");
    f.Int(FileImage::TopTen(0) + 0, -1);
    f.Int(FileImage::TopTen(0) + 4, 4000000);
    f.Int(FileImage::TopTen(0) + 8, 11);
    f.Name(FileImage::TopTen(0) + 12, "Dora");
    f.Int(FileImage::TopTen(9) + 0, 9);
    f.Int(FileImage::TopTen(9) + 4, 500000);
    return f;
}

void ExpectSampleBlock(const HighScoreBlock& b)
{
    EXPECT_EQ(b.levels[0].bestScore, 123450);
    EXPECT_EQ(b.levels[0].scoreRank, 3);
    // Compared over 8 bytes rather than as a C string, so the hidden "old" after the terminator
    // must survive the load.
    EXPECT_EQ(std::string(b.levels[0].scoreName, 8), std::string("Anna\0old", 8));
    EXPECT_EQ(b.levels[0].bestTimeSec, 95);
    EXPECT_EQ(b.levels[0].timeRank, 4);
    EXPECT_STREQ(b.levels[0].timeName, "Boris");
    EXPECT_EQ(b.levels[119].bestScore, 7);
    EXPECT_EQ(b.levels[119].scoreRank, 12);
    EXPECT_EQ(b.levels[119].timeRank, 12);
    EXPECT_EQ(b.ranks[0].bestScore, 5000);
    EXPECT_STREQ(b.ranks[0].name, "Cleo");
    EXPECT_EQ(b.ranks[11].bestScore, 0x01020304);
    EXPECT_EQ(b.ranks[11].rowIndex, 11);
    EXPECT_STREQ(b.ranks[11].name, "Eleven-char");
    EXPECT_EQ(b.topTen[0].defaultIndex, -1);
    EXPECT_EQ(b.topTen[0].score, 4000000);
    EXPECT_EQ(b.topTen[0].rankIndex, 11);
    EXPECT_STREQ(b.topTen[0].name, "Dora");
    EXPECT_EQ(b.topTen[9].defaultIndex, 9);
    EXPECT_EQ(b.topTen[9].score, 500000);
}

// Compares every byte, including name bytes after terminators. "Same" here means byte-identical,
// not merely equal-looking records.
bool SameBlock(const HighScoreBlock& a, const HighScoreBlock& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class HighScoresTest : public profiletest::DataFolder {
protected:
    // gHighScoreBlock is global and shared by every test, so it is cleared both before and after
    // each one; otherwise one test's records would reach the next.
    void SetUp() override
    {
        DataFolder::SetUp();
        gHighScoreBlock = HighScoreBlock{};
    }
    void TearDown() override
    {
        gHighScoreBlock = HighScoreBlock{};
        DataFolder::TearDown();
    }
    // Fills the block from an image through the file.
    void Install(const FileImage& image)
    {
        // Fills the block through the file and LoadHighScores, as the game does. The ASSERT stops
        // the test if the load refuses the image.
        Write(gHighScoresFileName, image.bytes);
        ASSERT_TRUE(LoadHighScores());
    }
};

TEST_F(HighScoresTest, SaveWritesTheBlockInTheFileLayoutAndLoadReadsItBack)
{
    const FileImage image = SampleImage();
    Install(image);
    ExpectSampleBlock(gHighScoreBlock);

    // A save that failed to write would leave these 5 bytes rather than the image, so the
    // comparison below shows the save really happened.
    Write(gHighScoresFileName, "stale");
    ASSERT_TRUE(SaveHighScores());
    EXPECT_EQ(Read(gHighScoresFileName), image.bytes);
    // Only the high-score file is listed in the folder, so whatever the save writes through is
    // gone afterwards.
    EXPECT_EQ(Entries(), std::vector<std::string>{gHighScoresFileName}) << "no temporary file stays";

    const HighScoreBlock saved = gHighScoreBlock;
    gHighScoreBlock = HighScoreBlock{};
    ASSERT_TRUE(LoadHighScores());
    EXPECT_TRUE(SameBlock(gHighScoreBlock, saved));
}

TEST_F(HighScoresTest, AFileThatIsMissingOrShortIsRefusedAndTheBlockKept)
{
    // The block is reset first, so "kept" means these known defaults survive each refused load.
    ResetTables();
    const HighScoreBlock before = gHighScoreBlock;
    EXPECT_FALSE(LoadHighScores()) << "missing";
    // Zero bytes, a single field's worth and one byte short of 5280 must all be refused, with none
    // of the bytes read so far applied.
    for (size_t size : {size_t(0), size_t(4), size_t(kHighScoreFileSize - 1)}) {
        FileImage image = SampleImage();
        image.bytes.resize(size);
        Write(gHighScoresFileName, image.bytes);
        EXPECT_FALSE(LoadHighScores()) << size;
        EXPECT_TRUE(SameBlock(gHighScoreBlock, before)) << size;
    }
}

// A longer file, or one with a rank or captain index nothing expects, still holds the
// player's records: they load, and the next save keeps them.
TEST_F(HighScoresTest, LongerAndOddFilesKeepTheirRecordsThroughALoadAndASave)
{
    struct Case {
        const char* what;
        size_t field;  // offset of the int32 to change, or npos
        int32_t value;
        size_t size;
    };
    const size_t none = std::string::npos;
    const Case cases[] = {
        {"one byte long", none, 0, kHighScoreFileSize + 1},
        {"20 bytes long", none, 0, kHighScoreFileSize + 20},
        {"twice as long", none, 0, 2 * kHighScoreFileSize},
        {"score rank above one past the top", FileImage::Level(5) + 4, 13, kHighScoreFileSize},
        {"negative time rank", FileImage::Level(5) + 24, -1, kHighScoreFileSize},
        {"rank row index past the table", FileImage::Rank(3) + 4, 12, kHighScoreFileSize},
        {"negative rank row index", FileImage::Rank(3) + 4, INT32_MIN, kHighScoreFileSize},
        {"default index below a player row", FileImage::TopTen(2), -2, kHighScoreFileSize},
        {"default index past the captains", FileImage::TopTen(2), 10, kHighScoreFileSize},
        {"top-ten rank past the top", FileImage::TopTen(2) + 8, 12, kHighScoreFileSize + 7},
        {"negative top-ten rank", FileImage::TopTen(2) + 8, -1, kHighScoreFileSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileImage image = SampleImage();
        if (c.field != none) image.Int(c.field, c.value);
        // Taken before resizing: the 5280 bytes a save must write back, whatever tail the file
        // had.
        const std::string block = image.bytes;
        // Pads longer cases with 'x'. For cases at 5280 bytes this changes nothing.
        image.bytes.resize(c.size, 'x');
        Write(gHighScoresFileName, image.bytes);
        // The reset makes the sample values seen after the load come from the file and not from an
        // earlier round.
        ResetTables();

        ASSERT_TRUE(LoadHighScores());
        ExpectSampleBlock(gHighScoreBlock);
        if (c.field != none) {
            int32_t loaded = 0;
            // Reads the odd value at its file offset inside the in-memory block, which the
            // no-padding check above makes valid.
            std::memcpy(&loaded, reinterpret_cast<const char*>(&gHighScoreBlock) + c.field, sizeof loaded);
            EXPECT_EQ(loaded, c.value);
        }
        ASSERT_TRUE(SaveHighScores());
        EXPECT_EQ(Read(gHighScoresFileName), block) << "the block is saved whole; a longer file's tail goes";
        const HighScoreBlock loaded = gHighScoreBlock;
        // A reset and a reload must give back the block that was saved, odd values included.
        ResetTables();
        ASSERT_TRUE(LoadHighScores());
        EXPECT_TRUE(SameBlock(gHighScoreBlock, loaded));
    }
}

TEST_F(HighScoresTest, NamesReadWithoutATerminatorAreCutToElevenBytes)
{
    FileImage image = SampleImage();
    // Twelve letters fill the 12-byte field with no terminator. The load keeps the first eleven
    // and ends the name in the twelfth byte.
    image.Name(FileImage::Level(3) + 8, "ABCDEFGHIJKL");
    image.Name(FileImage::Rank(2) + 8, "MNOPQRSTUVWX");
    image.Name(FileImage::TopTen(4) + 12, "abcdefghijkl");
    Install(image);
    EXPECT_STREQ(gHighScoreBlock.levels[3].scoreName, "ABCDEFGHIJK");
    EXPECT_STREQ(gHighScoreBlock.ranks[2].name, "MNOPQRSTUVW");
    EXPECT_STREQ(gHighScoreBlock.topTen[4].name, "abcdefghijk");
}

TEST_F(HighScoresTest, AFailedSaveReportsFailureAndLeavesTheOldFileWhole)
{
    const FileImage old = SampleImage();
    ResetTables();

    // The temporary file cannot be created: no file may be opened.
    Write(gHighScoresFileName, old.bytes);
    // With the open-file limit at 0, no open call can succeed, so the save cannot create its
    // temporary file.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    rlimit noFiles = files;
    noFiles.rlim_cur = 0;
    setrlimit(RLIMIT_NOFILE, &noFiles);
    const bool uncreatedSave = SaveHighScores();
    // The limit is restored before the checks, because Read has to open the file again.
    setrlimit(RLIMIT_NOFILE, &files);
    EXPECT_FALSE(uncreatedSave);
    EXPECT_EQ(Read(gHighScoresFileName), old.bytes);

    // Only part of the block can be written.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // When a write passes RLIMIT_FSIZE, SIGXFSZ by default ends the process. Ignoring it makes the
    // write fail instead, so the save can report it.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 1000 bytes is less than the 5280-byte block, so the save can write only part of it.
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool shortSave = SaveHighScores();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(shortSave);
    EXPECT_EQ(Read(gHighScoresFileName), old.bytes);
    // After the partial write, the folder holds just the untouched old file.
    EXPECT_EQ(Entries(), std::vector<std::string>{gHighScoresFileName});

    // The folder is gone.
    fs::remove_all(folder);
    EXPECT_FALSE(SaveHighScores());
}

TEST_F(HighScoresTest, ResetSetsTheDefaultsAndKeepsTheTopTenRowsRankAndName)
{
    Install(SampleImage());
    ResetTables();
    for (int r = 0; r < kRankRecordCount; ++r) {
        EXPECT_EQ(gHighScoreBlock.ranks[r].bestScore, 0);
        EXPECT_EQ(gHighScoreBlock.ranks[r].rowIndex, r);
        EXPECT_STREQ(gHighScoreBlock.ranks[r].name, "");
    }
    // Each pair fits (level + 1) / 10: level 8 gives 9 / 10 = 0, level 9 gives 1, level 19 gives
    // 2, and level 119 gives 12.
    const std::pair<int, int32_t> levelRanks[] = {{0, 0}, {8, 0}, {9, 1}, {18, 1}, {19, 2}, {109, 11}, {118, 11}, {119, 12}};
    for (auto [level, rank] : levelRanks) {
        const LevelRecordRow& row = gHighScoreBlock.levels[level];
        EXPECT_EQ(row.scoreRank, rank) << level;
        EXPECT_EQ(row.timeRank, rank) << level;
    }
    for (const LevelRecordRow& row : gHighScoreBlock.levels) {
        EXPECT_EQ(row.bestScore, 0);
        EXPECT_EQ(row.bestTimeSec, kNoBestTime);
        EXPECT_STREQ(row.scoreName, "");
        EXPECT_STREQ(row.timeName, "");
    }
    for (int i = 0; i < kTopTenCount; ++i) {
        EXPECT_EQ(gHighScoreBlock.topTen[i].defaultIndex, i);
        EXPECT_EQ(gHighScoreBlock.topTen[i].score, gTopTenDefaults[i].score);
    }
    // The reset keeps row 0's rank index 11 and name "Dora" from the sample.
    EXPECT_EQ(gHighScoreBlock.topTen[0].rankIndex, 11);
    EXPECT_STREQ(gHighScoreBlock.topTen[0].name, "Dora");
}

TEST_F(HighScoresTest, ATopTenScoreGoesBelowEqualScoresAndPushesTheLastRowOut)
{
    struct Case {
        int score;
        int row;  // -1: not entered
    };
    // Default scores: 3500000 3000000 2500000 2000000 1750000 1500000 1250000 1000000 800000 500000.
    const Case cases[] = {
        {3500001, 0}, {3500000, 1}, {2000000, 4}, {1999999, 4}, {800000, 9}, {500001, 9},
        {500000, -1}, {0, -1}, {-10, -1},
    };
    for (const Case& c : cases) {
        ResetTables();
        // Row 8 gets marked fields so that, when it shifts to row 9, the memcmp shows the whole
        // row moved.
        gHighScoreBlock.topTen[8].rankIndex = 6;  // a row that moves keeps every field
        std::strcpy(gHighScoreBlock.topTen[8].name, "Mover");
        // The file is removed so its presence afterwards shows whether the insert saved.
        fs::remove(folder + gHighScoresFileName);
        const HighScoreBlock before = gHighScoreBlock;

        InsertTopTen(c.score, "Newcomer", 7);

        if (c.row < 0) {
            EXPECT_TRUE(SameBlock(gHighScoreBlock, before)) << c.score;
            EXPECT_FALSE(Exists(gHighScoresFileName)) << c.score;
            continue;
        }
        const TopTenRow* rows = gHighScoreBlock.topTen;
        EXPECT_EQ(rows[c.row].defaultIndex, kPlayerTopTenRow) << c.score;
        EXPECT_EQ(rows[c.row].score, c.score);
        EXPECT_EQ(rows[c.row].rankIndex, 7);
        EXPECT_STREQ(rows[c.row].name, "Newcomer");
        // Rows above the new one are unchanged. Each row below equals the row above it before the
        // insert, so old row 9 drops off.
        for (int i = 0; i < c.row; ++i) EXPECT_EQ(std::memcmp(&rows[i], &before.topTen[i], sizeof rows[i]), 0);
        for (int i = c.row + 1; i < kTopTenCount; ++i)
            EXPECT_EQ(std::memcmp(&rows[i], &before.topTen[i - 1], sizeof rows[i]), 0) << c.score << " row " << i;
        ASSERT_TRUE(LoadHighScores()) << "saved when entered";
        EXPECT_EQ(gHighScoreBlock.topTen[c.row].score, c.score);
    }

    ResetTables();
    const HighScoreBlock before = gHighScoreBlock;
    // Even a score above every row is refused when its rank is past kTopRank.
    InsertTopTen(9000000, "Nobody", kTopRank + 1);
    EXPECT_TRUE(SameBlock(gHighScoreBlock, before)) << "a rank the file could not hold is not entered";
}

TEST_F(HighScoresTest, NamesAreCopiedIntoTheBlockCutToElevenBytes)
{
    ResetTables();
    // The name is filled with 'z' so that what lies past the copied terminator stays visible.
    std::memset(gHighScoreBlock.ranks[4].name, 'z', kHighScoreNameSize);
    EXPECT_TRUE(UpdateRankRecord("Jo", 4, 100));
    // Copying "Jo" writes three bytes, J, o and NUL, and leaves the other nine 'z' bytes.
    EXPECT_EQ(std::string(gHighScoreBlock.ranks[4].name, kHighScoreNameSize), std::string("Jo\0zzzzzzzzz", 12))
        << "the bytes after the terminator stay";

    InsertTopTen(9000000, "A name far longer than the field", 2);
    // The name is cut to its first eleven bytes, "A name far ", with the twelfth left for the
    // terminator.
    EXPECT_STREQ(gHighScoreBlock.topTen[0].name, "A name far ");
    EXPECT_TRUE(UpdateRankRecord("Another long name", 5, 100));
    EXPECT_STREQ(gHighScoreBlock.ranks[5].name, "Another lon");
    EXPECT_TRUE(LoadHighScores());
}

TEST_F(HighScoresTest, ALevelRecordFallsOnlyToAStrictlyBetterTimeOrScoreAndIsNotSaved)
{
    PlayerProfile player;
    player.SetName("Ivy");
    // The player's rank, 5, is what a broken record stores as its time rank or score rank.
    player.mRank = 5;
    struct Case {
        const char* what;
        int32_t storedTime, storedScore;
        int seconds, score;
        bool newTime, newScore;
    };
    const Case cases[] = {
        {"same time, same score", 120, 5000, 120, 5000, false, false},
        {"a second less", 120, 5000, 119, 5000, true, false},
        {"a point more", 120, 5000, 121, 5010, false, true},
        {"both better", 120, 5000, 60, 9000, true, true},
        {"first completion under the limit", kNoBestTime, 0, 999, 10, true, true},
        {"first completion at the limit with no points", kNoBestTime, 0, 1000, 0, false, false},
    };
    for (const Case& c : cases) {
        ResetTables();
        LevelRecordRow& row = gHighScoreBlock.levels[42];
        row.bestTimeSec = c.storedTime;
        row.bestScore = c.storedScore;
        std::strcpy(row.timeName, "Old");
        std::strcpy(row.scoreName, "Old");
        // Both stored ranks are 2, so a taken record shows up as a change to 5.
        row.timeRank = row.scoreRank = 2;

        UpdateLevelRecord(player, 42, c.score, c.seconds);

        EXPECT_EQ(row.bestTimeSec, c.newTime ? c.seconds : c.storedTime) << c.what;
        EXPECT_STREQ(row.timeName, c.newTime ? "Ivy" : "Old") << c.what;
        EXPECT_EQ(row.timeRank, c.newTime ? 5 : 2) << c.what;
        EXPECT_EQ(row.bestScore, c.newScore ? c.score : c.storedScore) << c.what;
        EXPECT_STREQ(row.scoreName, c.newScore ? "Ivy" : "Old") << c.what;
        EXPECT_EQ(row.scoreRank, c.newScore ? 5 : 2) << c.what;
    }
    const HighScoreBlock before = gHighScoreBlock;
    UpdateLevelRecord(player, -1, 100, 1);
    UpdateLevelRecord(player, kLevelRecordCount, 100, 1);
    EXPECT_TRUE(SameBlock(gHighScoreBlock, before)) << "levels out of range change nothing";
    // No file exists after every case and both out-of-range calls, so UpdateLevelRecord never
    // saves.
    EXPECT_FALSE(Exists(gHighScoresFileName));
}

TEST_F(HighScoresTest, ARankRecordTakesAStrictlyHigherScoreAndEveryCallSaves)
{
    ResetTables();
    EXPECT_TRUE(UpdateRankRecord("Ada", 3, 4000));
    struct Case {
        const char* name;
        int score;
        const char* holder;
        int32_t best;
    };
    // An equal score of 4000 and a lower one of 3990 leave "Ada" holding the record. Only 4010
    // replaces her.
    const Case cases[] = {{"Ben", 4000, "Ada", 4000}, {"Cy", 3990, "Ada", 4000}, {"Dee", 4010, "Dee", 4010}};
    for (const Case& c : cases) {
        // The file is removed each round, so its reappearance shows a save even when the record
        // stays unchanged.
        fs::remove(folder + gHighScoresFileName);
        EXPECT_TRUE(UpdateRankRecord(c.name, 3, c.score)) << c.name;
        EXPECT_STREQ(gHighScoreBlock.ranks[3].name, c.holder);
        EXPECT_EQ(gHighScoreBlock.ranks[3].bestScore, c.best);
        EXPECT_EQ(gHighScoreBlock.ranks[3].rowIndex, 3);
        EXPECT_TRUE(Exists(gHighScoresFileName)) << c.name;
    }

    const HighScoreBlock before = gHighScoreBlock;
    // Rows -1 and kRankRecordCount are out of range: the call returns false and the block is
    // unchanged.
    EXPECT_FALSE(UpdateRankRecord("Eve", -1, 1));
    EXPECT_FALSE(UpdateRankRecord("Eve", kRankRecordCount, 1));
    EXPECT_TRUE(SameBlock(gHighScoreBlock, before));

    fs::remove_all(folder);
    // With the folder gone, the save fails and the call returns false, yet the record still
    // changes in memory.
    EXPECT_FALSE(UpdateRankRecord("Fay", 3, 9000)) << "the failed save is the result";
    EXPECT_EQ(gHighScoreBlock.ranks[3].bestScore, 9000);
}

}  // namespace
