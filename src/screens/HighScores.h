// The high-score records: every career level's best score and best time, the best score at
// every rank and the quick game's top ten, kept in one block that is stored in the per-user
// data folder as "highscores.la" (5280 bytes, little-endian, no header).
#pragma once
#include <cstdint>

namespace Lumo {

class PlayerProfile;

constexpr int kHighScoreNameSize = 12;  // at most 11 bytes of text and the terminator
constexpr int kLevelRecordCount = 120;
constexpr int kRankRecordCount = 12;
constexpr int kTopTenCount = 10;
constexpr int kHighScoreFileSize = 5280;
constexpr int32_t kNoBestTime = 1000;
constexpr int32_t kPlayerTopTenRow = -1;

struct LevelRecordRow {
    int32_t bestScore = 0;  // 0: none
    int32_t scoreRank = 0;
    char scoreName[kHighScoreNameSize] = {};
    int32_t bestTimeSec = 0;  // lower is better; kNoBestTime: none
    int32_t timeRank = 0;
    char timeName[kHighScoreNameSize] = {};
};

struct RankRecordRow {
    int32_t bestScore = 0;  // 0: none
    int32_t rowIndex = 0;
    char name[kHighScoreNameSize] = {};
};

struct TopTenRow {
    int32_t defaultIndex = 0;  // kPlayerTopTenRow, or the default captain's index
    int32_t score = 0;
    int32_t rankIndex = 0;
    char name[kHighScoreNameSize] = {};
};

struct HighScoreBlock {
    LevelRecordRow levels[kLevelRecordCount];
    RankRecordRow ranks[kRankRecordCount];
    TopTenRow topTen[kTopTenCount];  // best first
};

// The operations on the block are free functions of this file rather than static members of
// the high-scores dialog: they hold no dialog state, and the start-up, the board and the rank
// dialog call them without the dialog's header. The player whose records they update is an
// argument rather than read from the application, so the board and tests pass the profile in
// play.
extern HighScoreBlock gHighScoreBlock;
extern const char* const gHighScoresFileName;

// Replaces the block with the file's first 5280 bytes; false, changing nothing, when the file
// is missing, unreadable or shorter. Rank and captain indices are taken as they are.
bool LoadHighScores();
// Writes the block to a temporary file and renames it over the file, so a failed save
// leaves the previous file whole; false on any failure.
bool SaveHighScores();
// Removes the file; the block stays as it is.
void DeleteHighScores();
void ResetTables();
// The top ten to the default captains; each row's rank and name stay as they were.
void ResetTopTen();
// The level's best time and best score against the player; saves nothing. True when
// either changed.
bool UpdateLevelRecord(const PlayerProfile& player, int level, int score, int seconds);
// The rank's best score; saves in every case and returns the save's result.
bool UpdateRankRecord(const char* name, int rank, int score);
// Enters a quick-game score below every equal one, dropping the last row; saves when entered.
void InsertTopTen(int score, const char* name, int rank);

}  // namespace Lumo
