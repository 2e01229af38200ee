// Music under integer song ids. The plain interface plays nothing (music switched off); the
// players derive from it. Fades advance once per Update, which the application calls once
// per fixed update. Operations on an id not in a player's song table do nothing.
#pragma once
#include <string>

namespace Lumo {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;
    virtual bool LoadSong(int, const std::string&) { return false; }
    // The offset is a module's order or a stream's byte position; -1 means none.
    virtual void PlaySong(int, int, bool) {}
    virtual void StopSong(int) {}
    virtual void PauseSong(int) {}
    virtual void ResumeSong(int) {}
    virtual void StopAllSongs() {}
    virtual void UnloadSong(int) {}
    virtual void UnloadAllSongs() {}
    virtual void PauseAllSongs() {}
    virtual void ResumeAllSongs() {}
    virtual void FadeInSong(int, int, double, bool) {}
    virtual void FadeOutSong(int, bool, double) {}
    virtual void FadeOutAllSongs(bool, double) {}
    virtual void SetSongVolume(int, double) {}
    virtual void SetSongVolumeLimit(int, double) {}
    virtual bool IsSongPlaying(int) { return false; }
    virtual void SetMasterMusicVolume(double) {}
    virtual void SetSongAmplification(int, double) {}
    virtual void Update() {}
};

}  // namespace Lumo
