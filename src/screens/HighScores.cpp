#include "screens/HighScores.h"

#include "base/CommonUtils.h"
#include "base/ReplaceFile.h"
#include "game/GameStaticData.h"
#include "game/PlayerProfile.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace Lumo {

HighScoreBlock gHighScoreBlock;
const char* const gHighScoresFileName = "highscores.la";

namespace {

using FileBytes = std::array<uint8_t, kHighScoreFileSize>;

// Walks the block's fields in file order, handing each to `field` (an int32_t or a name).
template <typename Block, typename Visit>
void ForEachField(Block& block, Visit field)
{
    for (auto& row : block.levels) {
        field(row.bestScore);
        field(row.scoreRank);
        field(row.scoreName);
        field(row.bestTimeSec);
        field(row.timeRank);
        field(row.timeName);
    }
    for (auto& row : block.ranks) {
        field(row.bestScore);
        field(row.rowIndex);
        field(row.name);
    }
    for (auto& row : block.topTen) {
        field(row.defaultIndex);
        field(row.score);
        field(row.rankIndex);
        field(row.name);
    }
}

FileBytes Encode(const HighScoreBlock& block)
{
    FileBytes bytes{};
    size_t at = 0;
    ForEachField(block, [&](const auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int32_t>) {
            for (int i = 0; i < 4; ++i) bytes[at++] = uint8_t(uint32_t(field) >> (8 * i));
        } else {
            std::memcpy(&bytes[at], field, kHighScoreNameSize);
            at += kHighScoreNameSize;
        }
    });
    return bytes;
}

// Every name comes out terminated, whatever the file held.
void Decode(const uint8_t* bytes, HighScoreBlock& block)
{
    size_t at = 0;
    ForEachField(block, [&](auto& field) {
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int32_t>) {
            uint32_t value = 0;
            for (int i = 0; i < 4; ++i) value |= uint32_t(bytes[at++]) << (8 * i);
            field = int32_t(value);
        } else {
            std::memcpy(field, &bytes[at], kHighScoreNameSize);
            field[kHighScoreNameSize - 1] = '\0';
            at += kHighScoreNameSize;
        }
    });
}

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// At most 11 bytes of the name and a terminator; the bytes after it stay as they were.
void CopyName(char (&target)[kHighScoreNameSize], const char* name)
{
    size_t length = name ? strnlen(name, kHighScoreNameSize - 1) : 0;
    if (length) std::memcpy(target, name, length);
    target[length] = '\0';
}

// The profile's name field may fill its array; the block's names are longer.
std::array<char, kProfileNameSize + 1> PlayerName(const PlayerProfile& player)
{
    std::array<char, kProfileNameSize + 1> name{};
    std::memcpy(name.data(), player.mName, kProfileNameSize);
    return name;
}

std::string FilePath() { return GetUserDataDir() + gHighScoresFileName; }

}  // namespace

bool LoadHighScores()
{
    const int fd = open(FilePath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A longer file is read from its first 5280 bytes; the rest is ignored. No field is
    // checked here: the ones used as indices are guarded where they are used, so one odd
    // row never costs the other records.
    FileBytes buffer;
    size_t total = 0;
    while (total < buffer.size()) {
        const ssize_t got = read(fd, buffer.data() + total, buffer.size() - total);
        if (got <= 0) break;
        total += size_t(got);
    }
    close(fd);
    if (total != buffer.size()) {
        DebugPrintf("high scores: %s holds %zu bytes, expected %d\n", gHighScoresFileName, total, kHighScoreFileSize);
        return false;
    }
    Decode(buffer.data(), gHighScoreBlock);
    return true;
}

bool SaveHighScores()
{
    const std::string path = FilePath();
    const FileBytes bytes = Encode(gHighScoreBlock);
    // The new file replaces the old one whole rather than overwriting its first 5280 bytes
    // in place, so a cut-off save never damages the records; the tail of a longer old file
    // is therefore not kept.
    switch (ReplaceFileContents(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()})) {
    case FileReplace::kDone: return true;
    case FileReplace::kNotCreated: DebugPrintf("high scores: can't create %s.tmp\n", path.c_str()); break;
    case FileReplace::kNotWritten: DebugPrintf("high scores: can't write %s\n", path.c_str()); break;
    }
    return false;
}

void DeleteHighScores() { unlink(FilePath().c_str()); }

void ResetTopTen()
{
    for (int i = 0; i < kTopTenCount; ++i) {
        gHighScoreBlock.topTen[i].defaultIndex = i;
        gHighScoreBlock.topTen[i].score = gTopTenDefaults[i].score;
    }
}

void ResetTables()
{
    for (int r = 0; r < kRankRecordCount; ++r) {
        RankRecordRow& row = gHighScoreBlock.ranks[r];
        row.bestScore = 0;
        row.name[0] = '\0';
        row.rowIndex = r;
    }
    for (int r = 0; r < kLevelRecordCount; ++r) {
        LevelRecordRow& row = gHighScoreBlock.levels[r];
        const int32_t rank = (r + 1) / 10;
        row.bestTimeSec = kNoBestTime;
        row.timeName[0] = '\0';
        row.timeRank = rank;
        row.bestScore = 0;
        row.scoreName[0] = '\0';
        row.scoreRank = rank;
    }
    ResetTopTen();
}

bool UpdateLevelRecord(const PlayerProfile& player, int level, int score, int seconds)
{
    if (!InRange(level, 0, kLevelRecordCount - 1)) return false;
    LevelRecordRow& row = gHighScoreBlock.levels[level];
    const bool fasterTime = row.bestTimeSec > seconds, higherScore = row.bestScore < score;
    if (fasterTime) {
        row.bestTimeSec = seconds;
        CopyName(row.timeName, PlayerName(player).data());
        row.timeRank = player.mRank;
    }
    if (higherScore) {
        row.bestScore = score;
        CopyName(row.scoreName, PlayerName(player).data());
        row.scoreRank = player.mRank;
    }
    return fasterTime || higherScore;
}

bool UpdateRankRecord(const char* name, int rank, int score)
{
    if (!InRange(rank, 0, kRankRecordCount - 1)) return false;
    RankRecordRow& row = gHighScoreBlock.ranks[rank];
    if (row.bestScore < score) {
        row.bestScore = score;
        CopyName(row.name, name);
    }
    return SaveHighScores();
}

void InsertTopTen(int score, const char* name, int rank)
{
    if (!InRange(rank, 0, kTopRank)) return;
    TopTenRow* rows = gHighScoreBlock.topTen;
    int i = 0;
    while (i < kTopTenCount && rows[i].score >= score) ++i;
    if (i == kTopTenCount) return;
    for (int row = kTopTenCount - 1; row > i; --row) rows[row] = rows[row - 1];
    rows[i].defaultIndex = kPlayerTopTenRow;
    rows[i].score = score;
    rows[i].rankIndex = rank;
    CopyName(rows[i].name, name);
    SaveHighScores();
}

}  // namespace Lumo
