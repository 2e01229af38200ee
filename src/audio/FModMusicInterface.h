// The second music player: tracker modules, and sample songs (an Ogg file decoded whole,
// or an intro joined to a loop) with a plain WAV copy of each decode in the cache folder.
// Each song plays on its own channel of the mixer.
#pragma once
#include "audio/SongTablePlayer.h"
#include "platform/MusicChannel.h"

#include <memory>

namespace Lumo {

struct FModSongInfo : SongFade {
    plat::SoundBufferPtr sample;                   // a sample song's data, or null
    std::unique_ptr<plat::MusicChannel> channel;   // the sample's channel, or null
    std::unique_ptr<plat::MusicChannel> module;    // a module song, or null
    bool loop = false;  // whether a sample song loops

    plat::MusicChannel* Channel() const { return module ? module.get() : channel.get(); }
};

class FModMusicInterface : public SongTablePlayer<FModSongInfo> {
public:
    // A null mixer (no audio device) loads no songs.
    explicit FModMusicInterface(std::shared_ptr<plat::Mixer> mixer);
    ~FModMusicInterface() override;

    bool LoadSong(int id, const std::string& fileName) override;
    void PlaySong(int id, int offset, bool noLoop) override;
    void ResumeSong(int id) override;
    void FadeInSong(int id, int offset, double speed, bool noLoop) override;
    void FadeOutSong(int id, bool stopWhenFaded, double speed) override;
    bool IsSongPlaying(int id) override;
    void SetMasterMusicVolume(double volume) override;
    // The intro plays once, then the loop file repeats when loop is set.
    virtual bool LoadSongFromIntroAndLoop(int id, const std::string& introFile,
                                          const std::string& loopFile, bool loop);
    virtual bool LoadSampleSong(int id, const std::string& fileName, bool loop);

    // The decoded sample of a name without extension: its cache copy when there is one,
    // else the name's ".ogg" file, which is then copied into the cache.
    plat::SoundBufferPtr ReadSampleFile(const std::string& name);

private:
    void ApplyVolume(FModSongInfo& song) override;
    bool AddSampleSong(int id, plat::SoundBufferPtr sample, size_t loopStart, bool loop);
    static void StartSample(FModSongInfo& song);

    std::shared_ptr<plat::Mixer> mMixer;
    double mMasterVolume = 1.0;
    int mSampleVolumeScale = 100;
    int mModuleVolumeScale = 100;
};

}  // namespace Lumo
