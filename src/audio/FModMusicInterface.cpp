/*
 * Loads songs into the table by id and then plays, fades and resumes them; a song is either a
 * tracker module opened on the mixer or a decoded sample opened on a sample channel.
 * ReadSampleFile supplies sample data, preferring a WAV copy in the sound cache and otherwise
 * decoding the Ogg file and writing such a copy. The level a song plays at is the master volume
 * times its fade volume times a scale for its kind. ApplyVolume sets this on the song's channel
 * after each change, while the shared Update advances fades. Play and fade calls do nothing until
 * the id is loaded.
 */
#include "audio/FModMusicInterface.h"

#include "audio/SoundFile.h"
#include "resources/FolderPath.h"
#include "base/CommonUtils.h"

#include <algorithm>
#include <cstring>

namespace Lumo {

FModMusicInterface::FModMusicInterface(std::shared_ptr<plat::Mixer> mixer)
    : mMixer(std::move(mixer))
{
}

FModMusicInterface::~FModMusicInterface() = default;

void FModMusicInterface::ApplyVolume(FModSongInfo& song)
{
    // Example: master 0.5, song volume 0.8 and scale 100 give a channel volume of 40; the product
    // is truncated.
    const int scale = song.module ? mModuleVolumeScale : mSampleVolumeScale;
    song.Channel()->SetVolume(int(mMasterVolume * song.volume * scale));
}

plat::SoundBufferPtr FModMusicInterface::ReadSampleFile(const std::string& name)
{
    // Keyed by the relative name, so songs of the same file name in different folders
    // keep their own copies.
    const std::string cachePath = SoundCachePath(name);
    if (!cachePath.empty()) {
        // The folder is made before reading, so the write after a decode can create its file.
        MakeDirectories(PathDirectory(cachePath, false));
        if (plat::SoundBufferPtr cached = ReadWavFile(cachePath))
            return cached;
    }
    plat::SoundBufferPtr sample = ReadOggFile(name + ".ogg");
    // The copy has no source-time chunk and its data is not XORed, so ReadWavFile reads it back
    // whatever later happens to the Ogg file.
    if (sample && !cachePath.empty())
        WritePlainWavFile(*sample, cachePath);
    return sample;
}

bool FModMusicInterface::AddSampleSong(int id, plat::SoundBufferPtr sample, size_t loopStart,
                                       bool loop)
{
    if (mSongs.count(id))
        return true;  // an id already loaded keeps its song
    FModSongInfo song;
    // The channel is opened before anything is stored, so a failure leaves the table unchanged.
    song.channel = plat::OpenSample(mMixer, sample, loopStart);
    if (!song.channel)
        return false;
    song.sample = std::move(sample);
    song.loop = loop;
    mSongs.emplace(id, std::move(song));
    return true;
}

bool FModMusicInterface::LoadSong(int id, const std::string& fileName)
{
    if (!mMixer)
        return false;
    auto module = plat::OpenModule(mMixer, LocateFolderFile(fileName));
    if (!module)
        return false;
    FModSongInfo song;
    song.module = std::move(module);
    // try_emplace keeps any song already under the id and drops the newly opened module, yet the
    // call still reports true.
    mSongs.try_emplace(id, std::move(song));
    return true;
}

bool FModMusicInterface::LoadSampleSong(int id, const std::string& fileName, bool loop)
{
    if (!mMixer)
        return false;
    plat::SoundBufferPtr sample = ReadSampleFile(fileName);
    // A single-file sample song loops from its first frame.
    return sample && AddSampleSong(id, std::move(sample), 0, loop);
}

bool FModMusicInterface::LoadSongFromIntroAndLoop(int id, const std::string& introFile,
                                                  const std::string& loopFile, bool loop)
{
    if (!mMixer)
        return false;
    plat::SoundBufferPtr a = ReadSampleFile(introFile);
    plat::SoundBufferPtr b = ReadSampleFile(loopFile);
    if (!a || !b)
        return false;
    const plat::SoundFormat& fa = a->Format();
    const plat::SoundFormat& fb = b->Format();
    // The parts are joined byte for byte, which only holds together when rate, channels and bits
    // all match; otherwise nothing is loaded.
    if (fa.rate != fb.rate || fa.channels != fb.channels || fa.bits != fb.bits)
        return false;
    // The joined sample: the intro, then the loop from its own start; a loop goes back to
    // where the loop part begins.
    auto joined = std::make_shared<plat::SoundBuffer>(fa, a->Size() + b->Size());
    std::memcpy(joined->Data(), a->Data(), a->Size());
    std::memcpy(joined->Data() + a->Size(), b->Data(), b->Size());
    // The loop point is the intro's frame count: a two-second intro at 22050 Hz loops back to
    // frame 44100.
    return AddSampleSong(id, std::move(joined), a->Frames(), loop);
}

void FModMusicInterface::StartSample(FModSongInfo& song)
{
    song.channel->SetLoop(song.loop);
    song.channel->Play(true);
}

void FModMusicInterface::PlaySong(int id, int offset, bool noLoop)
{
    FModSongInfo* song = Find(id);
    if (!song)
        return;
    // A plain play jumps straight to the volume limit and cancels any fade in progress.
    song->volume = song->volumeLimit;
    song->fadeStep = 0;
    if (!song->module) {
        StartSample(*song);
        ApplyVolume(*song);
        return;
    }
    ApplyVolume(*song);
    song->module->SetLoop(!noLoop);
    song->module->Play(true);
    // -1 has no special meaning here: through uint32_t it becomes 4294967295.
    song->module->SetPosition(uint64_t(uint32_t(offset)));
}

void FModMusicInterface::FadeInSong(int id, int offset, double speed, bool noLoop)
{
    FModSongInfo* song = Find(id);
    if (!song)
        return;
    // The fade starts from the song's current volume, so fading in after a partial fade-out
    // resumes from where the volume stands.
    song->fadeStep = speed;
    if (!song->module) {
        // A song that is already playing is not restarted; only its fade changes.
        if (!IsSongPlaying(id))
            StartSample(*song);
        ApplyVolume(*song);
        return;
    }
    ApplyVolume(*song);
    song->module->SetLoop(!noLoop);
    if (!IsSongPlaying(id))
        song->module->Play(true);
    // -1 leaves the module at its current position.
    if (offset != -1)
        song->module->SetPosition(uint64_t(offset));
}

void FModMusicInterface::FadeOutSong(int id, bool stopWhenFaded, double speed)
{
    if (FModSongInfo* song = Find(id)) {
        // The step is negative; with stopWhenFaded set, Update stops the channel once the volume
        // falls below 0.
        song->fadeStep = -speed;
        song->stopWhenFaded = stopWhenFaded;
    }
}

void FModMusicInterface::ResumeSong(int id)
{
    FModSongInfo* song = Find(id);
    // Only a paused song resumes; a stopped song stays stopped.
    if (song && song->Channel()->GetStatus() == plat::MusicChannel::Status::Paused)
        song->Channel()->Play(false);
}

void FModMusicInterface::SetMasterMusicVolume(double volume)
{
    // The new master level is applied to every loaded song at once, playing or not.
    mMasterVolume = volume;
    for (auto& [id, song] : mSongs)
        ApplyVolume(song);
}

// A paused song is still in play.
bool FModMusicInterface::IsSongPlaying(int id)
{
    FModSongInfo* song = Find(id);
    return song && song->Channel()->GetStatus() != plat::MusicChannel::Status::Stopped;
}

}  // namespace Lumo
