// Music channels of the mixer: streamed files, tracker modules and whole decoded samples,
// each with volume 0..100, pause, loop, restart and position.
#pragma once
#include "platform/Mixer.h"

#include <string>

namespace plat {

// What a music channel plays: 16-bit stereo frames at the source's own rate, decoded as
// they are needed. Called under the mixer's lock, on the mixing thread.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    virtual uint32_t Rate() const = 0;
    // Fills up to frames stereo frames; fewer means the end was reached.
    virtual size_t Decode(int16_t* stereo, size_t frames) = 0;
    // A stream's position in bytes of its 16-bit PCM, or a module's order number.
    virtual void Seek(uint64_t position) = 0;
    // Goes back to where the next pass of a loop starts.
    virtual void Loop() { Seek(0); }
    // Amplifies what it decodes (0..100, 50 as recorded); false when it cannot, and the
    // channel scales its frames instead.
    virtual bool Amplify(int) { return false; }
};

// One piece of music mixed into the device.
class MusicChannel {
public:
    enum class Status { Stopped, Playing, Paused };
    MusicChannel(std::shared_ptr<Mixer> mixer, std::unique_ptr<MusicSource> source);
    ~MusicChannel();  // leaves the mixer before the source goes
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    void SetVolume(int volume);  // 0..100, clamped
    int Volume() const;
    // 0..100, clamped: 50 plays the music as recorded, 100 twice as loud, 0 not at all.
    void SetAmplification(int amplification);
    void SetLoop(bool loop);
    // Starts playing; restart rewinds first, else it goes on from where it stopped.
    void Play(bool restart);
    void Stop();  // keeps the position
    void Pause();
    Status GetStatus() const;
    void SetPosition(uint64_t position);

private:
    friend class Mixer;
    void MixInto(int32_t* acc, size_t frames, int32_t masterGain);
    bool NextFrame(int16_t out[2]);
    void Rewind(uint64_t position);

    std::shared_ptr<Mixer> mMixer;
    std::unique_ptr<MusicSource> mSource;
    uint64_t mStep;       // source frames per output frame, 32.32
    uint32_t mFrac = 0;
    int16_t mCur[2] = {0, 0};
    int16_t mNext[2] = {0, 0};
    bool mPrimed = false;
    std::vector<int16_t> mBlock;
    size_t mBlockPos = 0;
    size_t mBlockLen = 0;
    bool mSourceEnded = false;
    int mVolume = 100;
    int mAmplification = 50;  // what the source does not amplify itself
    bool mLoop = false;
    Status mStatus = Status::Stopped;
};

// A channel that streams an Ogg Vorbis file from disk; null when it is not one.
std::unique_ptr<MusicChannel> OpenOggStream(std::shared_ptr<Mixer> mixer, const std::string& path);
// A channel that plays a tracker module file; null when it is not one.
std::unique_ptr<MusicChannel> OpenModule(std::shared_ptr<Mixer> mixer, const std::string& path);
// A channel that plays a decoded sample; when looping it goes back to frame loopStart.
std::unique_ptr<MusicChannel> OpenSample(std::shared_ptr<Mixer> mixer, SoundBufferPtr sample,
                                         size_t loopStart);

}  // namespace plat
