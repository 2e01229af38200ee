/*
 * Implements the software mixer. Voices resample shared PCM buffers with 32.32 fixed-point steps,
 * and Render adds them and the music channels into a 32-bit accumulator before the soft knee and
 * system volume. Every setter takes the mixer's one mutex, which Render also holds on the device
 * callback, so no change lands mid-mix. A voice sits in mVoices only while playing: Play adds it,
 * Stop and the destructor remove it, and Render drops one whose MixInto cleared mPlaying.
 */
#include "platform/Mixer.h"

#include "platform/MusicChannel.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// Source frames per output frame in 32.32; e.g. 22050 Hz gives 2^31, half a source frame per
// output frame.
uint64_t StepFor(uint32_t rate) { return (uint64_t(rate) << 32) / kMixRate; }

}  // namespace

int32_t AttenuationToGain(int hundredthsDb)
{
    if (hundredthsDb <= kVolumeSilence)
        return 0;
    // e.g. -600 gives 65536 x 10^-0.3, rounded to 32846, about half; 0 gives 65536, unity.
    return int32_t(std::lround(65536.0 * std::pow(10.0, hundredthsDb / 2000.0)));
}

// ---- Voice ----

Voice::Voice(std::shared_ptr<Mixer> mixer, SoundBufferPtr buffer)
    : mMixer(std::move(mixer)), mBuffer(std::move(buffer)),
      mFrequency(mBuffer->Format().rate), mStep(StepFor(mFrequency))
{
}

Voice::~Voice()
{
    // Removing under the lock keeps a running Render from mixing a voice being destroyed.
    std::lock_guard lock(mMixer->mLock);
    auto& v = mMixer->mVoices;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Voice::SetVolume(int hundredthsDb)
{
    std::lock_guard lock(mMixer->mLock);
    // Both side gains are recomputed from volume and pan; e.g. volume -500 with pan 2000 gives
    // left -2500 and right -500.
    mVolume = std::clamp(hundredthsDb, kVolumeSilence, 0);
    // Pan attenuates only the far side: a pan to the right lowers the left channel.
    mGainLeft = AttenuationToGain(mVolume - std::max(mPan, 0));
    mGainRight = AttenuationToGain(mVolume + std::min(mPan, 0));
}

int Voice::Volume() const
{
    std::lock_guard lock(mMixer->mLock);
    return mVolume;
}

int Voice::Pan() const
{
    std::lock_guard lock(mMixer->mLock);
    return mPan;
}

void Voice::SetPan(int pan)
{
    {
        std::lock_guard lock(mMixer->mLock);
        mPan = std::clamp(pan, kPanLeft, kPanRight);
    }
    // The lock is released first because SetVolume takes it again and std::mutex is not recursive.
    SetVolume(mVolume);
}

void Voice::SetFrequency(uint32_t hz)
{
    std::lock_guard lock(mMixer->mLock);
    mFrequency = std::clamp<uint32_t>(hz, 100, 200000);
    mStep = StepFor(mFrequency);
}

uint32_t Voice::Frequency() const
{
    std::lock_guard lock(mMixer->mLock);
    return mFrequency;
}

void Voice::Play(bool looping)
{
    std::lock_guard lock(mMixer->mLock);
    mLooping = looping;
    if (!mPlaying) {
        mPlaying = true;
        // A voice already playing is not added twice; Play then only changes looping.
        mMixer->mVoices.push_back(this);
    }
}

void Voice::Stop()
{
    std::lock_guard lock(mMixer->mLock);
    if (mPlaying) {
        mPlaying = false;
        auto& v = mMixer->mVoices;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

bool Voice::IsPlaying() const
{
    std::lock_guard lock(mMixer->mLock);
    return mPlaying;
}

uint32_t Voice::Position() const
{
    std::lock_guard lock(mMixer->mLock);
    return uint32_t((mPosition >> 32) * mBuffer->Format().BlockAlign());
}

void Voice::SetPosition(uint32_t byteOffset)
{
    std::lock_guard lock(mMixer->mLock);
    const uint64_t frame = byteOffset / mBuffer->Format().BlockAlign();
    // An offset past the end clamps to the end, where the next mix wraps to the start when looping
    // or stops at once.
    mPosition = std::min<uint64_t>(frame, mBuffer->Frames()) << 32;
}

// Linear interpolation between neighbouring source frames, then the Q16 side gains.
// Runs under the mixer's lock. A voice that ends removes itself from the mixer's list
// through the caller, which checks mPlaying afterwards.
void Voice::MixInto(int32_t* acc, size_t frames)
{
    const uint64_t count = mBuffer->Frames();
    if (count == 0) {
        mPlaying = false;
        return;
    }
    const uint64_t end = count << 32;
    // SetPosition can leave the position at the end; looping wraps it, otherwise it stays so the
    // loop below stops immediately.
    if (mPosition >= end)
        mPosition = mLooping ? mPosition % end : end;
    for (size_t i = 0; i < frames; ++i) {
        if (mPosition >= end) {
            // Position goes back to 0, so the next Play starts the sound over.
            mPlaying = false;
            mPosition = 0;
            return;
        }
        const size_t index = size_t(mPosition >> 32);
        const int32_t frac = int32_t((mPosition >> 16) & 0xFFFF);
        int32_t l0, r0;
        mBuffer->ReadFrame(index, l0, r0);
        int32_t left = l0, right = r0;
        if (frac != 0) {
            int32_t l1 = l0, r1 = r0;
            // Past the last frame the neighbour is the first frame when looping; otherwise the
            // last frame is its own neighbour.
            if (index + 1 < count)
                mBuffer->ReadFrame(index + 1, l1, r1);
            else if (mLooping)
                mBuffer->ReadFrame(0, l1, r1);
            left = Interpolate(l0, l1, frac);
            right = Interpolate(r0, r1, frac);
        }
        acc[2 * i] += (left * mGainLeft) >> 16;
        acc[2 * i + 1] += (right * mGainRight) >> 16;
        mPosition += mStep;
        if (mPosition >= end && mLooping)
            mPosition %= end;
    }
}

// ---- Mixer ----

std::shared_ptr<Mixer> Mixer::CreateOffline() { return std::make_shared<Mixer>(Token{}); }

std::shared_ptr<Mixer> Mixer::OpenDevice()
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    auto mixer = std::make_shared<Mixer>(Token{});
    SDL_AudioSpec want{};
    want.freq = int(kMixRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Mixer::DeviceCallback;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    // have goes unused: with allowed changes 0, SDL converts so the callback always gets the
    // wanted format.
    mixer->mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (mixer->mDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Unpausing starts the callback, which can run on SDL's audio thread straight away.
    SDL_PauseAudioDevice(mixer->mDevice, 0);
    return mixer;
}

Mixer::~Mixer()
{
    if (mDevice != 0) {
        SDL_CloseAudioDevice(mDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void Mixer::DeviceCallback(void* self, uint8_t* stream, int len)
{
    // len is in bytes, and a 16-bit stereo frame is four bytes.
    static_cast<Mixer*>(self)->Render(reinterpret_cast<int16_t*>(stream), size_t(len) / 4);
}

std::unique_ptr<Voice> Mixer::CreateVoice(SoundBufferPtr buffer)
{
    return std::unique_ptr<Voice>(new Voice(shared_from_this(), std::move(buffer)));
}

void Mixer::Render(int16_t* out, size_t frames)
{
    std::lock_guard lock(mLock);
    mAcc.assign(frames * 2, 0);
    // The index advances only when the voice stays, because erase shifts the later voices down.
    for (size_t i = 0; i < mVoices.size();) {
        Voice* voice = mVoices[i];
        voice->MixInto(mAcc.data(), frames);
        if (voice->mPlaying)
            ++i;
        else
            mVoices.erase(mVoices.begin() + ptrdiff_t(i));
    }
    // Percent to Q16: 100 gives 65536, 50 gives 32768.
    const int32_t musicGain = mMusicVolume * 65536 / 100;
    for (MusicChannel* channel : mChannels)
        channel->MixInto(mAcc.data(), frames, musicGain);
    // The knee comes before the wave-out volume, which scales the bent mix linearly.
    for (size_t i = 0; i < frames * 2; ++i) {
        int64_t v = SoftKnee(mAcc[i]);
        if (mSystemVolume != 65535)
            v = v * mSystemVolume / 65535;
        out[i] = int16_t(v);
    }
}

uint16_t Mixer::SystemVolume() const
{
    std::lock_guard lock(mLock);
    return mSystemVolume;
}

void Mixer::SetSystemVolume(uint16_t volume)
{
    std::lock_guard lock(mLock);
    mSystemVolume = volume;
}

void Mixer::SetMusicVolume(int volume)
{
    std::lock_guard lock(mLock);
    mMusicVolume = std::clamp(volume, 0, 100);
}

int Mixer::MusicVolume() const
{
    std::lock_guard lock(mLock);
    return mMusicVolume;
}

}  // namespace plat
