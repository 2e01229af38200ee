// The default music player: tunes streamed from files and tracker modules, each on its own
// channel of the mixer, with fades advanced once per update.
#pragma once
#include "audio/SongTablePlayer.h"
#include "platform/MusicChannel.h"

#include <memory>

namespace Lumo {

struct BassSongInfo : SongFade {
    std::unique_ptr<plat::MusicChannel> module;
    std::unique_ptr<plat::MusicChannel> stream;

    plat::MusicChannel* Channel() const { return module ? module.get() : stream.get(); }
};

class BassMusicInterface : public SongTablePlayer<BassSongInfo> {
public:
    // A null mixer (no audio device) loads no songs.
    explicit BassMusicInterface(std::shared_ptr<plat::Mixer> mixer);
    ~BassMusicInterface() override;

    bool LoadSong(int id, const std::string& fileName) override;
    void PlaySong(int id, int offset, bool noLoop) override;
    void ResumeSong(int id) override;
    void UnloadSong(int id) override;
    void UnloadAllSongs() override;
    void PauseAllSongs() override;
    void ResumeAllSongs() override;
    void FadeInSong(int id, int offset, double speed, bool noLoop) override;
    void FadeOutSong(int id, bool stopWhenFaded, double speed) override;
    void SetSongVolumeLimit(int id, double limit) override;
    bool IsSongPlaying(int id) override;
    void SetMasterMusicVolume(double volume) override;
    // 0..1, 0.5 as recorded: a module's player amplifies it, a stream's channel scales it.
    void SetSongAmplification(int id, double amplification) override;

private:
    void ApplyVolume(BassSongInfo& song) override;
    static void PlayStream(BassSongInfo& song, int offset, bool noLoop);
    static void PlayModuleFromOrder(plat::MusicChannel& module, int offset, bool noLoop);

    std::shared_ptr<plat::Mixer> mMixer;
};

}  // namespace Lumo
