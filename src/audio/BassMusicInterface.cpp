/*
 * Keeps a table of songs keyed by id, each holding either a tracker-module channel or a stream
 * channel opened on the shared mixer. LoadSong picks the kind from the file's extension. Play and
 * fade-in stop the channel and restart it from an offset. The fade fields (volume, fadeStep,
 * stopWhenFaded) are only set here, and ApplyVolume pushes the current volume to the channel.
 * Every method taking an id does nothing when that id was never loaded.
 */
#include "audio/BassMusicInterface.h"

#include "audio/SoundFile.h"
#include "resources/FolderPath.h"
#include "resources/PakFile.h"
#include "base/CommonUtils.h"

#include <algorithm>

namespace Lumo {

BassMusicInterface::BassMusicInterface(std::shared_ptr<plat::Mixer> mixer)
    : mMixer(std::move(mixer))
{
}

BassMusicInterface::~BassMusicInterface() = default;

void BassMusicInterface::ApplyVolume(BassSongInfo& song)
{
    // Converts the 0..1 volume to an integer percentage by truncation, so 0.35 gives 35 and 0.999
    // gives 99.
    song.Channel()->SetVolume(int(song.volume * 100));
}

bool BassMusicInterface::LoadSong(int id, const std::string& fileName)
{
    if (!mMixer)
        return false;
    const size_t dot = fileName.rfind('.');
    // Takes the text after the last dot, lowercased, so "Theme.OGG" gives "ogg". A name without a
    // dot gives an empty extension, which goes to the module branch.
    const std::string ext = dot == std::string::npos ? "" : ToLowerCopy(fileName.substr(dot + 1));
    BassSongInfo song;
    if (ext == "ogg") {
        // Only Ogg and module paths go through LocateFolderFile. WAV and MP3 are read from the
        // name as given.
        song.stream = plat::OpenOggStream(mMixer, LocateFolderFile(fileName));
    } else if (ext == "wav" || ext == "mp3") {
        // Decoded whole; these tunes are short, and both formats decode fast.
        plat::SoundBufferPtr pcm = ext == "wav" ? ReadWavFile(fileName) : ReadMp3File(fileName);
        song.stream = plat::OpenSample(mMixer, pcm, 0);
    } else {
        // A module must be readable through the pak functions before the player loads it.
        PakFileHandle* f = PakFOpen(fileName.c_str(), "rb");
        if (!f)
            return false;
        char chunk[4096];
        // Reads to the end and discards the bytes. A short read ends the loop, so only a failed
        // open rejects the file.
        while (PakFRead(chunk, 1, sizeof(chunk), f) == sizeof(chunk)) {
        }
        PakFClose(f);
        song.module = plat::OpenModule(mMixer, LocateFolderFile(fileName));
        if (song.module)
            song.module->SetLoop(true);  // modules load looping
    }
    // A failed open leaves both channels null, so nothing is stored and the caller gets false.
    if (!song.Channel())
        return false;
    mSongs.try_emplace(id, std::move(song));  // an id already loaded keeps its song
    return true;
}

void BassMusicInterface::PlayStream(BassSongInfo& song, int offset, bool noLoop)
{
    song.stream->SetLoop(!noLoop);
    // An offset of -1 passes false to Play and any other offset passes true. The position is set
    // only for offsets above 0.
    song.stream->Play(offset != -1);
    if (offset > 0)
        song.stream->SetPosition(uint64_t(offset));
}

void BassMusicInterface::PlayModuleFromOrder(plat::MusicChannel& module, int offset, bool noLoop)
{
    module.Stop();
    // Only the low 16 bits reach the module: 0x10003 gives 3, and -1 gives 0xFFFF.
    module.SetPosition(uint32_t(offset) & 0xFFFF);
    module.SetLoop(!noLoop);
    module.Play(false);
}

void BassMusicInterface::PlaySong(int id, int offset, bool noLoop)
{
    BassSongInfo* song = Find(id);
    if (!song)
        return;
    // Starts at the song's limit with no fade in progress.
    song->volume = song->volumeLimit;
    song->fadeStep = 0;
    song->stopWhenFaded = noLoop;
    ApplyVolume(*song);
    song->Channel()->Stop();
    if (song->stream)
        PlayStream(*song, offset, noLoop);
    else
        PlayModuleFromOrder(*song->module, offset, noLoop);
}

void BassMusicInterface::FadeInSong(int id, int offset, double speed, bool noLoop)
{
    BassSongInfo* song = Find(id);
    if (!song)
        return;
    // Unlike PlaySong, the current volume is kept, so the fade rises from wherever the song last
    // stood.
    song->fadeStep = speed;
    song->stopWhenFaded = noLoop;
    song->Channel()->Stop();
    ApplyVolume(*song);
    if (song->stream)
        PlayStream(*song, offset, noLoop);
    else if (offset == -1)
        song->module->Play(true);
    else
        PlayModuleFromOrder(*song->module, offset, noLoop);
}

void BassMusicInterface::FadeOutSong(int id, bool stopWhenFaded, double speed)
{
    BassSongInfo* song = Find(id);
    if (!song)
        return;
    // At volume 0 the step is left unchanged, but stopWhenFaded is still updated.
    if (song->volume != 0)
        song->fadeStep = -speed;
    song->stopWhenFaded = stopWhenFaded;
}

void BassMusicInterface::UnloadSong(int id)
{
    // The song is stopped first. Erasing the entry then destroys its channel through the
    // unique_ptr.
    StopSong(id);
    mSongs.erase(id);
}

void BassMusicInterface::UnloadAllSongs()
{
    StopAllSongs();
    mSongs.clear();
}

void BassMusicInterface::ResumeSong(int id)
{
    if (BassSongInfo* song = Find(id))
        song->Channel()->Play(false);
}

void BassMusicInterface::PauseAllSongs()
{
    // Only playing channels are paused, so ResumeAllSongs, which restarts only paused ones, leaves
    // stopped songs silent.
    for (auto& [id, song] : mSongs)
        if (song.Channel()->GetStatus() == plat::MusicChannel::Status::Playing)
            song.Channel()->Pause();
}

void BassMusicInterface::ResumeAllSongs()
{
    for (auto& [id, song] : mSongs)
        if (song.Channel()->GetStatus() == plat::MusicChannel::Status::Paused)
            song.Channel()->Play(false);
}

void BassMusicInterface::SetSongVolumeLimit(int id, double limit)
{
    if (BassSongInfo* song = Find(id)) {
        song->volumeLimit = limit;
        // Lowering the limit pulls the volume down: volume 0.8 with limit 0.5 becomes 0.5. Raising
        // the limit does not raise the volume.
        song->volume = std::min(song->volume, limit);
        ApplyVolume(*song);
    }
}

bool BassMusicInterface::IsSongPlaying(int id)
{
    BassSongInfo* song = Find(id);
    return song && song->Channel()->GetStatus() == plat::MusicChannel::Status::Playing;
}

void BassMusicInterface::SetSongAmplification(int id, double amplification)
{
    // The value is clamped before scaling: 1.7 gives 100 and 0.5 gives 50.
    if (BassSongInfo* song = Find(id))
        song->Channel()->SetAmplification(int(std::clamp(amplification, 0.0, 1.0) * 100));
}

void BassMusicInterface::SetMasterMusicVolume(double volume)
{
    // Without a mixer the call is ignored.
    if (mMixer)
        mMixer->SetMusicVolume(int(volume * 100));
}

}  // namespace Lumo
