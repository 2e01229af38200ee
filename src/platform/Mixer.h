// Our stand-in for DirectSound and the music libraries: one software mixer producing
// 44100 Hz 16-bit stereo, either into the SDL audio device or into a caller's buffer on
// demand (tests, benchmarks). Sound buffers are shared by reference, so freeing a sound
// never frees data that a voice still plays.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

inline constexpr uint32_t kMixRate = 44100;
// Volumes and pans are in hundredths of a decibel; -10000 is silence.
inline constexpr int kVolumeSilence = -10000;
inline constexpr int kPanLeft = -10000;
inline constexpr int kPanRight = 10000;

struct SoundFormat {
    uint16_t channels = 1;  // 1 or 2
    uint16_t bits = 16;     // 8 (unsigned) or 16 (signed)
    uint32_t rate = 22050;  // frames per second
    uint32_t BlockAlign() const { return uint32_t(channels) * bits / 8; }
};

// PCM data of one sound, in the byte layout of a WAV data chunk.
class SoundBuffer {
public:
    SoundBuffer(const SoundFormat& format, size_t bytes) : mFormat(format), mData(bytes) {}
    const SoundFormat& Format() const { return mFormat; }
    uint8_t* Data() { return mData.data(); }
    const uint8_t* Data() const { return mData.data(); }
    size_t Size() const { return mData.size(); }
    size_t Frames() const { return mData.size() / mFormat.BlockAlign(); }
    // One frame as signed 16-bit left and right; a mono frame feeds both sides.
    void ReadFrame(size_t index, int32_t& left, int32_t& right) const
    {
        const uint8_t* p = mData.data() + index * mFormat.BlockAlign();
        if (mFormat.bits == 8) {
            left = (int32_t(p[0]) - 128) * 256;
            right = mFormat.channels == 2 ? (int32_t(p[1]) - 128) * 256 : left;
        } else {
            left = int16_t(uint16_t(p[0] | (p[1] << 8)));
            right = mFormat.channels == 2 ? int16_t(uint16_t(p[2] | (p[3] << 8))) : left;
        }
    }

private:
    SoundFormat mFormat;
    std::vector<uint8_t> mData;
};
using SoundBufferPtr = std::shared_ptr<const SoundBuffer>;

// Q16 gain of an attenuation in hundredths of a decibel: 65536 x 10^(att/2000), rounded;
// 0 at or below -10000.
int32_t AttenuationToGain(int hundredthsDb);

// The sample a fraction (of 65536) of the way from a to b; 64-bit, as full-scale steps
// times the fraction exceed 32 bits.
inline int32_t Interpolate(int32_t a, int32_t b, int32_t frac16)
{
    return a + int32_t((int64_t(b - a) * frac16) >> 16);
}

// The mix's soft knee. Samples up to three quarters of full scale pass unchanged; beyond,
// the excess d is bent to R x d / (R + d), rounded, with R = 32766 - the knee: the slope
// starts at 1, and however loud a pile of voices gets it rounds off at most at 32766
// instead of being flattened at full scale. Symmetric, so silence stays 0.
inline constexpr int32_t kKneeStart = 24576;
inline constexpr int32_t kKneeRange = 32766 - kKneeStart;

inline int32_t SoftKnee(int64_t sample)
{
    const int64_t magnitude = sample < 0 ? -sample : sample;
    if (magnitude <= kKneeStart)
        return int32_t(sample);
    const int64_t d = magnitude - kKneeStart;
    const int64_t bent = kKneeStart + (2 * kKneeRange * d + kKneeRange + d) / (2 * (kKneeRange + d));
    return int32_t(sample < 0 ? -bent : bent);
}

class Mixer;

// One playing copy of a sound buffer (a duplicated DirectSound buffer).
class Voice {
public:
    ~Voice();  // leaves the mixer
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    void SetVolume(int hundredthsDb);  // clamped to [-10000, 0]
    int Volume() const;
    void SetPan(int pan);              // clamped to [-10000, 10000]; attenuates the far side
    int Pan() const;
    void SetFrequency(uint32_t hz);    // playback rate; clamped to [100, 200000]
    uint32_t Frequency() const;
    void Play(bool looping);           // from the current position
    void Stop();                       // keeps the position
    bool IsPlaying() const;
    uint32_t Position() const;         // in bytes of the buffer
    void SetPosition(uint32_t byteOffset);

private:
    friend class Mixer;
    Voice(std::shared_ptr<Mixer> mixer, SoundBufferPtr buffer);
    void MixInto(int32_t* acc, size_t frames);

    std::shared_ptr<Mixer> mMixer;
    SoundBufferPtr mBuffer;
    int mVolume = 0;
    int mPan = 0;
    int32_t mGainLeft = 65536;
    int32_t mGainRight = 65536;
    uint32_t mFrequency;
    uint64_t mStep;      // source frames per output frame, 32.32
    uint64_t mPosition = 0;  // source frame, 32.32
    bool mPlaying = false;
    bool mLooping = false;
};

class MusicChannel;

class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    // The audio device at 44100 Hz, 16-bit stereo; null when it cannot be opened.
    static std::shared_ptr<Mixer> OpenDevice();
    // A mixer that only renders when Render is called.
    static std::shared_ptr<Mixer> CreateOffline();
    ~Mixer();

    std::unique_ptr<Voice> CreateVoice(SoundBufferPtr buffer);
    // Mixes frames of interleaved 16-bit stereo into out (for offline mixers): the sum of
    // every voice and channel through SoftKnee, then the system volume.
    void Render(int16_t* out, size_t frames);

    // The wave-out volume, 0..65535, applied to everything mixed.
    uint16_t SystemVolume() const;
    void SetSystemVolume(uint16_t volume);
    // The global volume of every music channel, 0..100.
    void SetMusicVolume(int volume);
    int MusicVolume() const;

private:
    friend class Voice;
    friend class MusicChannel;
    struct Token {};
public:
    explicit Mixer(Token) {}
private:
    void Mix(int16_t* out, size_t frames);
    static void DeviceCallback(void* self, uint8_t* stream, int len);

    mutable std::mutex mLock;
    std::vector<Voice*> mVoices;
    std::vector<MusicChannel*> mChannels;
    std::vector<int32_t> mAcc;
    uint16_t mSystemVolume = 65535;
    int mMusicVolume = 100;
    uint32_t mDevice = 0;
};

}  // namespace plat
