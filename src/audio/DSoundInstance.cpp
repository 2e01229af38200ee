/*
 * Plays one voice made from a shared source buffer on the manager's mixer. The heard volume is the
 * product of the base volume, the instance volume and the manager's master factor, turned into an
 * attenuation. The heard pan is the base pan plus the instance pan. An instance started with
 * auto-release marks itself released once CheckFinished sees it has stopped.
 */
#include "audio/DSoundInstance.h"

#include "audio/DSoundManager.h"

#include <algorithm>
#include <cmath>

namespace Lumo {

int VolumeToAttenuation(double volume)
{
    // Products above 1 or below 0 would ask the mixer for gain or give a NaN.
    const double v = std::clamp(volume, 0.0, 1.0);
    // For v=1, log10(10)-1 gives 0. For v=0.5, log10(5.5)-1 is about -0.26, giving about -605. For
    // v=0 the result is -2333, which is below -2000 and so becomes silence; roughly any v under
    // 0.043 is silenced.
    const int a = int((std::log10(9.0 * v + 1.0) - 1.0) * 2333.0);
    return a < -2000 ? plat::kVolumeSilence : a;
}

DSoundInstance::DSoundInstance(DSoundManager* manager, plat::SoundBufferPtr sourceBuffer)
    : mManager(manager), mSourceBuffer(std::move(sourceBuffer))
{
    // Without a source or a mixer no voice is made. Every playback call then does nothing, and
    // Play returns false.
    if (mSourceBuffer && manager->GetMixer()) {
        mOwnBuffer = manager->GetMixer()->CreateVoice(mSourceBuffer);
        mNativeFrequency = mOwnBuffer->Frequency();
    }
    // Applied at construction so the voice starts with the master factor already included.
    ApplyVolume();
}

DSoundInstance::~DSoundInstance() = default;

void DSoundInstance::ApplyVolume()
{
    if (mOwnBuffer)
        mOwnBuffer->SetVolume(
            VolumeToAttenuation(mBaseVolume * mVolume * mManager->GetMasterFactor()));
}

void DSoundInstance::ApplyPan()
{
    // The game's pans reach 22000; the mixer clamps them to full left or right.
    if (mOwnBuffer)
        mOwnBuffer->SetPan(mBasePan + mPan);
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    ApplyPan();
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    ApplyVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    ApplyPan();
}

void DSoundInstance::AdjustPitch(double steps)
{
    if (!mOwnBuffer)
        return;
    // The ratio is the twelfth root of two, one semitone. A 44100 Hz voice with steps 12 gives
    // 88200; results are clamped to 100..100000.
    const double f = mNativeFrequency * std::pow(1.0594630943592953, steps);
    mOwnBuffer->SetFrequency(uint32_t(std::clamp(f, 100.0, 100000.0)));
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    // Stop clears mAutoRelease, so the flag is set only after it. mHasPlayed is set even when no
    // voice exists.
    Stop();
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (!mOwnBuffer)
        return false;
    mOwnBuffer->Play(looping);
    return true;
}

void DSoundInstance::Stop()
{
    if (!mOwnBuffer)
        return;
    mOwnBuffer->Stop();
    // Rewinds the voice so the next Play starts from the beginning.
    mOwnBuffer->SetPosition(0);
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || !mOwnBuffer)
        return false;
    return mOwnBuffer->IsPlaying();
}

bool DSoundInstance::CheckFinished()
{
    // Releases at most once. After that, every call returns true.
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

double DSoundInstance::GetVolume() { return mVolume; }

}  // namespace Lumo
