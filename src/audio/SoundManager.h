// The sound-effect interfaces: a manager of up to 256 loaded sounds under numeric ids, and
// the playing instances (up to 32 channels) made from them.
#pragma once
#include <string>

namespace Lumo {

class SoundInstance;

class SoundManager {
public:
    virtual ~SoundManager() = default;
    virtual bool IsInitialized() = 0;
    // The id of a sound loaded under this name before, else a newly loaded id, or -1.
    virtual int LoadSoundByName(const std::string& name) = 0;
    virtual bool LoadSoundFile(int id, const std::string& name) = 0;
    virtual void FreeSound(int id) = 0;
    virtual void SetMasterFactor(double factor) = 0;
    virtual bool SetBaseVolume(int id, double volume) = 0;
    virtual bool SetBasePan(int id, int pan) = 0;
    // Owned by the manager: give it back with Release or by playing it with auto-release.
    virtual SoundInstance* CreateInstance(int id) = 0;
    virtual void FreeAllSounds() = 0;
    virtual void DeleteAllInstances() = 0;
    virtual double GetSystemVolume() = 0;  // 0..1
    virtual void SetSystemVolume(double volume) = 0;
    virtual void StopAllInstances() = 0;
    virtual int FindUnusedId() = 0;
    virtual int CountLoadedSounds() = 0;
};

class SoundInstance {
public:
    virtual ~SoundInstance() = default;
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Semitones from the sound's own frequency; absolute, not cumulative.
    virtual void AdjustPitch(double steps) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetPan(int pan) = 0;
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Releases a finished auto-release instance; answers whether it is released.
    virtual bool CheckFinished() = 0;
    virtual double GetVolume() = 0;
};

}  // namespace Lumo
