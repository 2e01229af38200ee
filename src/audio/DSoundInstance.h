// One playing copy of a loaded sound, on a voice of the mixer that shares the sound's data.
#pragma once
#include "audio/SoundManager.h"
#include "platform/Mixer.h"

#include <memory>

namespace Lumo {

class DSoundManager;

// The mixer attenuation for a volume fraction: (log10(9 v + 1) - 1) x 2333, truncated;
// below -2000 it is silence (-10000). The fraction is clamped to [0, 1] first.
int VolumeToAttenuation(double volume);

class DSoundInstance : public SoundInstance {
public:
    // Without a source buffer the instance is silent: its operations do nothing.
    DSoundInstance(DSoundManager* manager, plat::SoundBufferPtr sourceBuffer);
    ~DSoundInstance() override;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double steps) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool CheckFinished() override;
    double GetVolume() override;

    void ApplyVolume();
    bool AutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    // The voice the instance plays on, or null for a silent instance.
    const plat::Voice* GetVoice() const { return mOwnBuffer.get(); }

private:
    void ApplyPan();

    DSoundManager* mManager;
    plat::SoundBufferPtr mSourceBuffer;
    std::unique_ptr<plat::Voice> mOwnBuffer;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    uint32_t mNativeFrequency = 44100;
};

}  // namespace Lumo
