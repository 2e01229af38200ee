// The default music player: tunes streamed from files and tracker modules, each on its own
// channel of the mixer, with fades advanced once per update.
#pragma once
#include "audio/MusicInterface.h"
#include "audio/SongFade.h"
#include "platform/MusicChannel.h"

#include <map>
#include <memory>

namespace Lumo {

struct BassSongInfo : SongFade {
    std::unique_ptr<plat::MusicChannel> module;
    std::unique_ptr<plat::MusicChannel> stream;

    plat::MusicChannel* Channel() const { return module ? module.get() : stream.get(); }
};

class BassMusicInterface : public MusicInterface {
public:
    // A null mixer (no audio device) loads no songs.
    explicit BassMusicInterface(std::shared_ptr<plat::Mixer> mixer);
    ~BassMusicInterface() override;

    bool LoadSong(int id, const std::string& fileName) override;
    void PlaySong(int id, int offset, bool noLoop) override;
    void StopSong(int id) override;
    void PauseSong(int id) override;
    void ResumeSong(int id) override;
    void StopAllSongs() override;
    void UnloadSong(int id) override;
    void UnloadAllSongs() override;
    void PauseAllSongs() override;
    void ResumeAllSongs() override;
    void FadeInSong(int id, int offset, double speed, bool noLoop) override;
    void FadeOutSong(int id, bool stopWhenFaded, double speed) override;
    void FadeOutAllSongs(bool stopWhenFaded, double speed) override;
    void SetSongVolume(int id, double volume) override;
    void SetSongVolumeLimit(int id, double limit) override;
    bool IsSongPlaying(int id) override;
    void SetMasterMusicVolume(double volume) override;
    void Update() override;

    const BassSongInfo* FindSong(int id) const;

private:
    BassSongInfo* Find(int id);
    static void ApplyVolume(BassSongInfo& song);
    static void PlayStream(BassSongInfo& song, int offset, bool noLoop);
    static void PlayModuleFromOrder(plat::MusicChannel& module, int offset, bool noLoop);

    std::shared_ptr<plat::Mixer> mMixer;
    std::map<int, BassSongInfo> mSongs;
};

}  // namespace Lumo
