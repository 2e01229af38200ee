// The kill test's helper: saves the game's files through the game's own save functions, in
// two versions A and B. Its folder comes through XDG_DATA_HOME and XDG_CONFIG_HOME.
//   save_loop write a|b    every file in that version, once
//   save_loop loop <kind>  every file as A, then "ready" in the current folder, then the one
//                          kind (profile, scores, map, settings) as B, A, B, ... until killed
//   save_loop load         reads every file with the game's readers; 0 when all load
#include "base/CommonUtils.h"
#include "board/Map.h"
#include "game/PlayerProfile.h"
#include "platform/SettingsStore.h"
#include "screens/HighScores.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using namespace Lumo;

namespace {

const char* const kPlayer = "Anna";
const char* const kSettingsKey = "Software\\Quellsoft\\Torvanel\\Test3D";

bool SaveProfile(bool b)
{
    PlayerProfile profile;
    profile.SetName(kPlayer);
    profile.mRank = b ? 7 : 1;
    profile.mShowHelp = !b;
    profile.mLevel = b ? 83 : 4;
    profile.mLives = b ? 1 : 3;
    profile.mPlaySeconds = b ? 123456 : 61;
    profile.mTotalScore = b ? 9876543 : 1500;
    profile.mShipsDown = b ? 812 : 9;
    profile.mShipsInjured = b ? 95 : 2;
    profile.mFullScreen = !b;
    profile.mSfxVolume = b ? 0.25 : 1.0;
    profile.mMusicVolume = b ? 0.5 : 0.75;
    return profile.Save();
}

bool SaveScores(bool b)
{
    gHighScoreBlock = HighScoreBlock{};  // no bytes of the other version behind a name's end
    ResetTables();
    ResetTopTen();
    for (int level = 0; level < kLevelRecordCount; ++level) {
        LevelRecordRow& row = gHighScoreBlock.levels[level];
        row.bestScore = b ? 1000 + level * 37 : 0;
        row.scoreRank = b ? level % kRankRecordCount : 0;
        std::strcpy(row.scoreName, b ? kPlayer : "");
        row.bestTimeSec = b ? 60 + level : kNoBestTime;
        row.timeRank = 0;
        std::strcpy(row.timeName, b ? "Boris" : "");
    }
    TopTenRow& first = gHighScoreBlock.topTen[0];
    first.defaultIndex = b ? kPlayerTopTenRow : 0;
    first.rankIndex = b ? 5 : 0;
    std::strcpy(first.name, b ? kPlayer : "");
    return SaveHighScores();
}

bool SaveMap(bool b)
{
    MapPoints points{};
    const int levels = b ? 97 : 12;
    for (int i = 0; i < levels; ++i)
        points[i] = {100 + (i * 53) % 1000, 80 + (i * 29) % 560, (i + 1) % 12 == 0 ? kMapRankTest : kMapMission};
    return WriteMapFile(GetUserDataDir() + "map.dat", points);
}

bool SaveSettings(bool b)
{
    plat::SettingsStore store(plat::SettingsStore::DefaultFilePath());
    return store.WriteNumber(kSettingsKey, "Version", 2) &&
           store.WriteValue(kSettingsKey, "Warning", plat::kSettingString,
                            b ? std::string("The display is slow; effects are reduced.\0", 42) : std::string(1, '\0'));
}

struct Kind {
    const char* name;
    bool (*save)(bool b);
};
const Kind kKinds[] = {{"profile", SaveProfile}, {"scores", SaveScores}, {"map", SaveMap}, {"settings", SaveSettings}};

bool SaveAll(bool b)
{
    bool saved = true;
    for (const Kind& kind : kKinds) saved = kind.save(b) && saved;
    return saved;
}

int Load()
{
    int failures = 0;
    const auto check = [&](bool loaded, const char* what) {
        if (loaded) return;
        std::fprintf(stderr, "save_loop: %s does not load\n", what);
        ++failures;
    };
    const PlayerProfile profile;  // through the last player's marker
    check(profile.mLoaded && std::strcmp(profile.mName, kPlayer) == 0, "the last player's profile");
    check(LoadHighScores(), "highscores.la");
    MapPoints points{};
    int levels = 0;
    check(ReadMapFile(GetUserDataDir() + "map.dat", points, levels) && (levels == 12 || levels == 97), "map.dat");
    const plat::SettingsStore store(plat::SettingsStore::DefaultFilePath());
    check(store.ReadNumber(kSettingsKey, "Version") == 2u && store.ReadValue(kSettingsKey, "Warning"), "settings.dat");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    SetUserDataDir();
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string what = argc > 2 ? argv[2] : "";
    if (mode == "write" && (what == "a" || what == "b")) return SaveAll(what == "b") ? 0 : 1;
    if (mode == "load") return Load();
    if (mode == "loop") {
        for (const Kind& kind : kKinds) {
            if (what != kind.name) continue;
            if (!SaveAll(false)) return 1;
            std::ofstream("ready").flush();
            for (bool b = true;; b = !b)
                if (!kind.save(b)) return 1;
        }
    }
    std::fprintf(stderr, "usage: save_loop write a|b | loop profile|scores|map|settings | load\n");
    return 2;
}
