// The sound manager over our mixer: 256 sound ids holding decoded sounds, 32 channels of
// playing instances, the volume model and the system (wave-out) volume.
#pragma once
#include "audio/DSoundInstance.h"
#include "audio/SoundManager.h"
#include "platform/Mixer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Lumo {

class DSoundManager : public SoundManager {
public:
    static constexpr int kMaxSounds = 256;
    static constexpr int kMaxChannels = 32;

    // A null mixer means sound is switched off or no device could be opened: the manager
    // then hands out silent instances. The FMod flag enables MP3 sound files.
    DSoundManager(std::shared_ptr<plat::Mixer> mixer, bool fmodFlag);
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool IsInitialized() override;
    int LoadSoundByName(const std::string& name) override;
    bool LoadSoundFile(int id, const std::string& name) override;
    void FreeSound(int id) override;
    void SetMasterFactor(double factor) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* CreateInstance(int id) override;
    void FreeAllSounds() override;
    void DeleteAllInstances() override;
    double GetSystemVolume() override;
    void SetSystemVolume(double volume) override;
    void StopAllInstances() override;
    int FindUnusedId() override;
    int CountLoadedSounds() override;

    // Each fills the id from one file (with extension); false when it cannot.
    bool ReadWAV(int id, const std::string& path);
    bool ReadMP3(int id, const std::string& path);
    bool ReadOGG(int id, const std::string& path);
    bool ReadAU(int id, const std::string& path);
    // Writes the id's sound as a decoded-sound cache file tagged with its source.
    void WriteCachedWAV(int id, const std::string& cachePath, const std::string& sourcePath);

    plat::Mixer* GetMixer() const { return mMixer.get(); }
    double GetMasterFactor() const { return mMasterFactor; }
    // The sound data of an id, or null.
    plat::SoundBufferPtr GetSoundBuffer(int id);

private:
    int AcquireChannel();
    void SweepFinishedInstances();
    bool StoreSound(int id, plat::SoundBufferPtr buffer);

    // Sounds load on the loading thread while the main thread makes instances of them.
    std::mutex mTableLock;
    std::array<plat::SoundBufferPtr, kMaxSounds> mSoundBuffers;
    std::array<std::string, kMaxSounds> mSoundNames;
    std::array<double, kMaxSounds> mBaseVolumes;
    std::array<int, kMaxSounds> mBasePans;
    std::array<std::unique_ptr<DSoundInstance>, kMaxChannels> mChannels;
    double mMasterFactor = 1.0;
    uint32_t mLastSweepTime = 0;
    std::shared_ptr<plat::Mixer> mMixer;
    bool mFModFlag;
};

}  // namespace Lumo
