// One player's career and settings, kept from run to run in "<name>.sav" (56 bytes) in the
// per-user data folder; an empty "<name>.las" names the player who played last.
#pragma once
#include <cstdint>
#include <string>

#include "game/ProfileFiles.h"

namespace Lumo {

constexpr int kMaxProfiles = 10;
constexpr int kProfileFileSize = 56;
constexpr int kTopRank = 11;
constexpr int kLastCareerLevel = 119;

// The profile names found in the folder, at most kMaxProfiles, one player each.
extern char gProfileNames[kMaxProfiles][kProfileNameSize];
extern int gProfileCount;

struct CorruptProfileMessage {
    const char* caption;
    const char* text;
};
// The message for a profile that cannot be read, in the language of the code.
CorruptProfileMessage CorruptProfileMessageFor(int languageCode);
// Tells the player, in the build's language, that a profile could not be read.
void ShowCorruptProfileMessage();

class PlayerProfile {
public:
    // Loads the last player's profile, or when there is none (no marker, or a marker whose
    // file is gone) another player's; sets the defaults when no profile can be read, after
    // telling the player of each file that could not be. Writes nothing.
    PlayerProfile();

    bool FindLastPlayer(std::string& name);
    // Reads that player's file and applies its settings to the application, volumes brought
    // into 0..1. A file of the wrong length is deleted.
    bool Load(const std::string& name);
    // Writes the whole record to a temporary file and renames it over the player's file, so
    // a failed save leaves the previous one; then moves the marker to this player.
    bool Save();
    void WriteLastPlayerMarker();
    // The name (the default name when empty), a new career unless one was read, and the
    // settings the application runs with (full screen and full volumes without one).
    void SetDefaults(const std::string& name);
    // A new profile under the name with the defaults, saved at once.
    bool Select(const std::string& name);
    // Fails, changing nothing, when the new name is another player's or not a valid name.
    bool Rename(const std::string& oldName, const std::string& newName);
    // Renames another player's file, the name stored in it and that player's marker, leaving
    // this record alone; fails, changing nothing, as Rename does.
    static bool RenameStored(const std::string& oldName, const std::string& newName);
    // Deletes that player's file and marker (any letter case of the name).
    static void Remove(const std::string& name);
    // Whether this player has a file to save into.
    bool HasFile() const;
    // The name, cut to the field's 9 bytes.
    void SetName(const std::string& name);
    static void ListProfiles();

    char mName[kProfileNameSize] = {};
    int32_t mRank = 0;
    bool mShowHelp = true;
    int32_t mLevel = 0;
    int32_t mLives = 3;
    int32_t mPlaySeconds = 0;
    int32_t mTotalScore = 0;
    int32_t mShipsDown = 0;
    int32_t mShipsInjured = 0;
    bool mFullScreen = true;
    double mSfxVolume = 1.0;
    double mMusicVolume = 1.0;
    bool mLoaded = false;
    bool mKeepStats = false;
};

}  // namespace Lumo
