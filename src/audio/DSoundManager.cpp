/*
 * Keeps a fixed table of sound ids, each with a decoded buffer, its load name, a base volume and a
 * base pan, plus a fixed set of channels that own the playing instances made from those ids.
 * LoadSoundFile fills an id by trying a cache copy and then each source format in turn, storing
 * the first buffer that decodes. CreateInstance then claims a free channel and gives the new
 * instance the id's buffer and base settings. mTableLock guards the sound table but not the
 * channels or the master factor. Finished instances are reset to free their channels.
 */
#include "audio/DSoundManager.h"

#include "audio/SoundFile.h"
#include "platform/Clock.h"
#include "base/CommonUtils.h"

#include <algorithm>

namespace Lumo {

DSoundManager::DSoundManager(std::shared_ptr<plat::Mixer> mixer, bool fmodFlag)
    : mMixer(std::move(mixer)), mFModFlag(fmodFlag)
{
    // Every id starts at full base volume and zero pan, so an id never given its own settings
    // plays at these.
    mBaseVolumes.fill(1.0);
    mBasePans.fill(0);
}

DSoundManager::~DSoundManager()
{
    // Instances are destroyed first: each holds a pointer to this manager and shares a buffer from
    // the table.
    DeleteAllInstances();
    FreeAllSounds();
}

bool DSoundManager::IsInitialized() { return mMixer != nullptr; }

int DSoundManager::LoadSoundByName(const std::string& name)
{
    int freeId = -1;
    {
        std::lock_guard lock(mTableLock);
        // A name already in the table returns its id without loading again.
        for (int id = 0; id < kMaxSounds; ++id)
            if (mSoundNames[size_t(id)] == name)
                return id;
        // Otherwise the highest free id is taken, so ids loaded by name fill the table from the
        // top while FindUnusedId hands them out from the bottom.
        for (int id = kMaxSounds - 1; id >= 0 && freeId < 0; --id)
            if (!mSoundBuffers[size_t(id)])
                freeId = id;
    }
    // The lock is released before loading because LoadSoundFile and StoreSound take it themselves
    // and std::mutex is not recursive; a full table gives -1.
    if (freeId < 0)
        return -1;
    return LoadSoundFile(freeId, name) ? freeId : -1;
}

void DSoundManager::FreeSound(int id)
{
    if (id < 0 || id >= kMaxSounds)
        return;
    std::lock_guard lock(mTableLock);
    // Freeing a loaded id clears both its buffer and its name, so LoadSoundByName no longer
    // matches it. Instances already made keep their own copy of the buffer pointer.
    if (mSoundBuffers[size_t(id)]) {
        mSoundBuffers[size_t(id)].reset();
        mSoundNames[size_t(id)].clear();
    }
}

void DSoundManager::FreeAllSounds()
{
    std::lock_guard lock(mTableLock);
    for (auto& buffer : mSoundBuffers)
        buffer.reset();
}

bool DSoundManager::StoreSound(int id, plat::SoundBufferPtr buffer)
{
    // The id range is not checked here; callers check it. A null buffer from a failed decode
    // leaves the slot unchanged and returns false, which sends LoadSoundFile on to the next
    // format.
    if (!buffer)
        return false;
    std::lock_guard lock(mTableLock);
    mSoundBuffers[size_t(id)] = std::move(buffer);
    return true;
}

plat::SoundBufferPtr DSoundManager::GetSoundBuffer(int id)
{
    if (id < 0 || id >= kMaxSounds)
        return nullptr;
    std::lock_guard lock(mTableLock);
    return mSoundBuffers[size_t(id)];
}

void DSoundManager::SetMasterFactor(double factor)
{
    mMasterFactor = factor;
    // Every live instance gets the new factor at once through ApplyVolume.
    for (auto& instance : mChannels)
        if (instance)
            instance->ApplyVolume();
}

bool DSoundManager::SetBaseVolume(int id, double volume)
{
    if (id < 0 || id >= kMaxSounds)
        return false;
    std::lock_guard lock(mTableLock);
    // Only instances created after this call get the value; CreateInstance reads it once, at
    // creation.
    mBaseVolumes[size_t(id)] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int pan)
{
    if (id < 0 || id >= kMaxSounds)
        return false;
    std::lock_guard lock(mTableLock);
    mBasePans[size_t(id)] = pan;
    return true;
}

void DSoundManager::SweepFinishedInstances()
{
    for (auto& instance : mChannels)
        if (instance && instance->CheckFinished())
            instance.reset();
}

// Finished instances are reclaimed lazily: a full sweep at most once a second, and in
// between only the first finished instance the search meets.
int DSoundManager::AcquireChannel()
{
    const uint32_t now = plat::TickMs();
    // The subtraction is unsigned, so the check survives the tick counter wrapping: a last sweep
    // at 0xFFFFFF00 and a current tick of 0x100 give 512 ms.
    if (uint32_t(now - mLastSweepTime) > 1000) {
        SweepFinishedInstances();
        mLastSweepTime = now;
    }
    for (int i = 0; i < kMaxChannels; ++i) {
        auto& instance = mChannels[size_t(i)];
        if (!instance)
            return i;
        if (instance->CheckFinished()) {
            instance.reset();
            return i;
        }
    }
    // All channels hold unfinished instances.
    return -1;
}

SoundInstance* DSoundManager::CreateInstance(int id)
{
    if (id < 0 || id >= kMaxSounds)
        return nullptr;
    const int channel = AcquireChannel();
    if (channel < 0)
        return nullptr;
    plat::SoundBufferPtr buffer;
    int basePan;
    double baseVolume;
    {
        std::lock_guard lock(mTableLock);
        buffer = mSoundBuffers[size_t(id)];
        basePan = mBasePans[size_t(id)];
        baseVolume = mBaseVolumes[size_t(id)];
    }
    // With a mixer, an empty id makes no instance. Without a mixer, every in-range id gets a
    // silent instance with no buffer.
    if (mMixer && !buffer)
        return nullptr;
    // The returned pointer stays valid until this slot is reset, by a sweep, by
    // DeleteAllInstances, or when the channel is reused after finishing.
    auto& slot = mChannels[size_t(channel)];
    slot = std::make_unique<DSoundInstance>(this, mMixer ? buffer : nullptr);
    slot->SetBasePan(basePan);
    slot->SetBaseVolume(baseVolume);
    return slot.get();
}

void DSoundManager::DeleteAllInstances()
{
    for (auto& instance : mChannels)
        instance.reset();
}

void DSoundManager::StopAllInstances()
{
    for (auto& instance : mChannels) {
        if (!instance)
            continue;
        // A stopped auto-release instance stays auto-release, so it is reclaimed as finished.
        const bool autoRelease = instance->AutoRelease();
        instance->Stop();
        instance->SetAutoRelease(autoRelease);
    }
}

double DSoundManager::GetSystemVolume()
{
    // The mixer's 16-bit level becomes a fraction: 65535 gives 1.0. No mixer reads as 0.
    return mMixer ? mMixer->SystemVolume() / 65535.0 : 0.0;
}

void DSoundManager::SetSystemVolume(double volume)
{
    // The value is clamped first, so 1.5 writes 65535. The cast truncates, so 0.5 writes 32767.
    if (mMixer)
        mMixer->SetSystemVolume(uint16_t(std::clamp(volume, 0.0, 1.0) * 65535.0));
}

int DSoundManager::FindUnusedId()
{
    std::lock_guard lock(mTableLock);
    for (int id = 0; id < kMaxSounds; ++id)
        if (!mSoundBuffers[size_t(id)])
            return id;
    return -1;
}

int DSoundManager::CountLoadedSounds()
{
    std::lock_guard lock(mTableLock);
    return int(std::count_if(mSoundBuffers.begin(), mSoundBuffers.end(),
                             [](const auto& b) { return b != nullptr; }));
}

bool DSoundManager::LoadSoundFile(int id, const std::string& name)
{
    if (id < 0 || id >= kMaxSounds)
        return false;
    // The old sound is freed first, so a failed load leaves the id empty. Without a mixer the id
    // stays empty, yet the call reports success.
    FreeSound(id);
    if (!mMixer)
        return true;
    {
        std::lock_guard lock(mTableLock);
        mSoundNames[size_t(id)] = name;
    }
    // Order: cache copy, source WAV, MP3 (only with the FMod flag), Ogg, then AU. Only decodes
    // from compressed sources are written back to the cache.
    const std::string cachePath = SoundCachePath(name);
    if (!cachePath.empty()) {
        if (ReadWAV(id, cachePath))
            return true;
        // A failed cache read means there is no usable copy. Its folder is made now so that
        // WriteCachedWAV can create the file.
        MakeDirectories(PathDirectory(cachePath, false));
    }
    if (ReadWAV(id, name + ".wav"))
        return true;
    if (mFModFlag && ReadMP3(id, name + ".mp3")) {
        WriteCachedWAV(id, cachePath, name + ".mp3");
        return true;
    }
    if (ReadOGG(id, name + ".ogg")) {
        WriteCachedWAV(id, cachePath, name + ".ogg");
        return true;
    }
    if (ReadAU(id, name + ".au")) {
        WriteCachedWAV(id, cachePath, name + ".au");
        return true;
    }
    return false;
}

bool DSoundManager::ReadWAV(int id, const std::string& path) { return StoreSound(id, ReadWavFile(path)); }

bool DSoundManager::ReadMP3(int id, const std::string& path)
{
    // The flag is checked here as well, so direct callers also get no MP3 without it.
    return mFModFlag && StoreSound(id, ReadMp3File(path));
}

bool DSoundManager::ReadOGG(int id, const std::string& path) { return StoreSound(id, ReadOggFile(path)); }

bool DSoundManager::ReadAU(int id, const std::string& path) { return StoreSound(id, ReadAuFile(path)); }

void DSoundManager::WriteCachedWAV(int id, const std::string& cachePath, const std::string& sourcePath)
{
    if (cachePath.empty())
        return;
    // The buffer is read back from the table, so whatever the id holds at that moment is written.
    if (plat::SoundBufferPtr buffer = GetSoundBuffer(id))
        WriteCachedWavFile(*buffer, cachePath, sourcePath);
}

}  // namespace Lumo
