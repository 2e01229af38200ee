/*
 * Feeds music into the mixer. Each MusicChannel pulls 16-bit stereo blocks from one source: an Ogg
 * Vorbis stream, a tracker module or an in-memory sample. It resamples those blocks with a 32.32
 * step into the mixer's accumulator. A channel registers itself in the mixer's list on
 * construction and leaves it on destruction, and every call takes the mixer's mutex that Render
 * holds while mixing. Seeks go through Rewind, which drops buffered frames so MixInto primes
 * again.
 */
#include "platform/MusicChannel.h"

#include <tremor/ivorbisfile.h>
#include <xmp.h>

#include <algorithm>
#include <cstdio>

namespace plat {

namespace {

// Frames per decoded block, and the size of the Ogg mono scratch buffer.
constexpr size_t kBlockFrames = 1024;

std::string SystemPath(std::string path)
{
    // Backslashes become '/' so the C library and the module player accept the path.
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// An Ogg Vorbis file decoded as it plays.
class OggSource : public MusicSource {
public:
    ~OggSource() override
    {
        // mOpen is set only once ov_open succeeds; before that, Open closes the FILE itself.
        if (mOpen)
            ov_clear(&mFile);  // closes the file too
    }

    static std::unique_ptr<OggSource> Open(const std::string& path)
    {
        FILE* f = std::fopen(SystemPath(path).c_str(), "rb");
        if (!f)
            return nullptr;
        std::unique_ptr<OggSource> source(new OggSource);
        if (ov_open(f, &source->mFile, nullptr, 0) < 0) {
            std::fclose(f);
            return nullptr;
        }
        source->mOpen = true;
        const vorbis_info* info = ov_info(&source->mFile, -1);
        // mOpen is already set, so returning here frees the file through the destructor.
        if (!info || info->channels < 1 || info->channels > 2 || info->rate < 100 ||
            info->rate > 200000)
            return nullptr;
        source->mChannels = info->channels;
        source->mRate = uint32_t(info->rate);
        return source;
    }

    uint32_t Rate() const override { return mRate; }

    size_t Decode(int16_t* stereo, size_t frames) override
    {
        size_t done = 0;
        while (done < frames) {
            const size_t want = std::min(frames - done, kBlockFrames);
            // Stereo decodes straight into the output; mono goes to mMono and is copied into both
            // sides below.
            int16_t* dest = mChannels == 2 ? stereo + done * 2 : mMono;
            int section = 0;
            // ov_read can return fewer bytes than asked, so the loop repeats until the frames are
            // filled or it returns 0 at the end or a negative error.
            const long n = ov_read(&mFile, reinterpret_cast<char*>(dest),
                                   int(want * size_t(mChannels) * 2), &section);
            if (n <= 0)
                break;
            const size_t got = size_t(n) / (size_t(mChannels) * 2);
            if (mChannels == 1)
                for (size_t i = 0; i < got; ++i)
                    stereo[(done + i) * 2] = stereo[(done + i) * 2 + 1] = mMono[i];
            done += got;
        }
        return done;
    }

    void Seek(uint64_t position) override
    {
        // The position is in bytes of 16-bit PCM; e.g. 8000 bytes of stereo is PCM frame 2000.
        ov_pcm_seek(&mFile, ogg_int64_t(position / (uint64_t(mChannels) * 2)));
    }

private:
    OggSource() = default;
    OggVorbis_File mFile{};
    bool mOpen = false;
    int mChannels = 2;
    uint32_t mRate = kMixRate;
    int16_t mMono[kBlockFrames];
};

// A tracker module rendered by the module player at the mixing rate.
class ModuleSource : public MusicSource {
public:
    ~ModuleSource() override
    {
        xmp_end_player(mContext);
        xmp_release_module(mContext);
        xmp_free_context(mContext);
    }

    static std::unique_ptr<ModuleSource> Open(const std::string& path)
    {
        xmp_context context = xmp_create_context();
        if (xmp_load_module(context, SystemPath(path).c_str()) != 0) {
            xmp_free_context(context);
            return nullptr;
        }
        // Rendering at kMixRate makes the channel's step exactly one source frame per output
        // frame.
        if (xmp_start_player(context, int(kMixRate), 0) != 0) {
            xmp_release_module(context);
            xmp_free_context(context);
            return nullptr;
        }
        return std::unique_ptr<ModuleSource>(new ModuleSource(context));
    }

    uint32_t Rate() const override { return kMixRate; }

    // The player's own volume, 0..200 percent.
    bool Amplify(int amplification) override
    {
        // Channel amplification 0..100 doubles to the player's 0..200; true tells the channel the
        // player applies it.
        return xmp_set_player(mContext, XMP_PLAYER_VOLUME, 2 * amplification) == 0;
    }

    size_t Decode(int16_t* stereo, size_t frames) override
    {
        // One pass through the song; the channel decides whether to go round again.
        if (xmp_play_buffer(mContext, stereo, int(frames * 4), 1) != 0)
            return 0;
        // A nonzero return above is reported as 0 frames, the end of the source for NextFrame.
        return frames;
    }

    // An order the song does not have leaves the module where it is.
    void Seek(uint64_t order) override
    {
        xmp_module_info info;
        xmp_get_module_info(mContext, &info);
        if (!info.mod || order >= uint64_t(info.mod->len))
            return;
        // A call with no buffer resets the player's buffered state before the jump.
        xmp_play_buffer(mContext, nullptr, 0, 0);
        if (order == 0)
            xmp_restart_module(mContext);
        else
            xmp_set_position(mContext, int(order));
    }

private:
    explicit ModuleSource(xmp_context context) : mContext(context) {}
    xmp_context mContext;
};

// A whole decoded sample; a loop goes back to its loop start.
class SampleSource : public MusicSource {
public:
    // loopStart is in frames and clamped to the length; a loop start at the end makes Decode yield
    // nothing after Loop, which stops the channel.
    SampleSource(SoundBufferPtr sample, size_t loopStart)
        : mSample(std::move(sample)), mLoopStart(std::min(loopStart, mSample->Frames()))
    {
    }

    uint32_t Rate() const override { return mSample->Format().rate; }

    size_t Decode(int16_t* stereo, size_t frames) override
    {
        const size_t count = mSample->Frames();
        size_t done = 0;
        // Fewer than frames are returned at the end, and the position stays there until Seek or
        // Loop.
        for (; done < frames && mPosition < count; ++done, ++mPosition) {
            int32_t left, right;
            mSample->ReadFrame(mPosition, left, right);
            stereo[done * 2] = int16_t(left);
            stereo[done * 2 + 1] = int16_t(right);
        }
        return done;
    }

    void Seek(uint64_t position) override
    {
        mPosition = std::min<uint64_t>(position / mSample->Format().BlockAlign(),
                                       mSample->Frames());
    }

    void Loop() override { mPosition = mLoopStart; }

private:
    SoundBufferPtr mSample;
    size_t mLoopStart;
    size_t mPosition = 0;
};

}  // namespace

// Step is source rate over mix rate in 32.32; e.g. 22050 Hz gives 2^31, one source frame per two
// output frames.
MusicChannel::MusicChannel(std::shared_ptr<Mixer> mixer, std::unique_ptr<MusicSource> source)
    : mMixer(std::move(mixer)), mSource(std::move(source)),
      mStep((uint64_t(mSource->Rate()) << 32) / kMixRate), mBlock(kBlockFrames * 2)
{
    std::lock_guard lock(mMixer->mLock);
    mMixer->mChannels.push_back(this);
}

MusicChannel::~MusicChannel()
{
    std::lock_guard lock(mMixer->mLock);
    auto& c = mMixer->mChannels;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void MusicChannel::SetVolume(int volume)
{
    std::lock_guard lock(mMixer->mLock);
    mVolume = std::clamp(volume, 0, 100);
}

int MusicChannel::Volume() const
{
    std::lock_guard lock(mMixer->mLock);
    return mVolume;
}

void MusicChannel::SetAmplification(int amplification)
{
    std::lock_guard lock(mMixer->mLock);
    amplification = std::clamp(amplification, 0, 100);
    // A source that applies amplification itself leaves mAmplification unchanged; otherwise the
    // channel's own gain carries it.
    if (!mSource->Amplify(amplification))
        mAmplification = amplification;
}

void MusicChannel::SetLoop(bool loop)
{
    std::lock_guard lock(mMixer->mLock);
    mLoop = loop;
}

void MusicChannel::Play(bool restart)
{
    std::lock_guard lock(mMixer->mLock);
    if (restart)
        Rewind(0);
    mStatus = Status::Playing;
}

void MusicChannel::Stop()
{
    std::lock_guard lock(mMixer->mLock);
    mStatus = Status::Stopped;
}

void MusicChannel::Pause()
{
    std::lock_guard lock(mMixer->mLock);
    if (mStatus == Status::Playing)
        mStatus = Status::Paused;
}

MusicChannel::Status MusicChannel::GetStatus() const
{
    std::lock_guard lock(mMixer->mLock);
    return mStatus;
}

void MusicChannel::SetPosition(uint64_t position)
{
    std::lock_guard lock(mMixer->mLock);
    Rewind(position);
}

// Callers hold the lock; the old block and primed frames belong to the previous position, so all
// are dropped.
void MusicChannel::Rewind(uint64_t position)
{
    mSource->Seek(position);
    mBlockPos = mBlockLen = 0;
    mFrac = 0;
    mPrimed = false;
    mSourceEnded = false;
}

bool MusicChannel::NextFrame(int16_t out[2])
{
    if (mBlockPos >= mBlockLen) {
        mBlockPos = 0;
        mBlockLen = mSource->Decode(mBlock.data(), kBlockFrames);
        // Only one Loop per refill: a source still empty after looping ends the channel.
        if (mBlockLen == 0 && mLoop) {
            mSource->Loop();
            mBlockLen = mSource->Decode(mBlock.data(), kBlockFrames);
        }
        if (mBlockLen == 0)
            return false;
    }
    out[0] = mBlock[mBlockPos * 2];
    out[1] = mBlock[mBlockPos * 2 + 1];
    ++mBlockPos;
    return true;
}

// Linear interpolation between the current and the next source frame, like the voices.
void MusicChannel::MixInto(int32_t* acc, size_t frames, int32_t masterGain)
{
    if (mStatus != Status::Playing)
        return;
    // Priming reads two frames; a source with one frame uses it as its own neighbour and ends
    // after it.
    if (!mPrimed) {
        if (!NextFrame(mCur)) {
            mStatus = Status::Stopped;
            return;
        }
        if (!NextFrame(mNext)) {
            mNext[0] = mCur[0];
            mNext[1] = mCur[1];
            mSourceEnded = true;
        }
        mPrimed = true;
    }
    // Q16 gain is volume x master x amplification / 5000; e.g. volume 100, master 65536 and
    // amplification 50 give 65536, and amplification 100 gives 131072.
    const int32_t gain = int32_t(int64_t(mVolume) * masterGain * mAmplification / (100 * 50));
    for (size_t i = 0; i < frames; ++i) {
        const int32_t frac = int32_t(mFrac >> 16);
        const int32_t left = Interpolate(mCur[0], mNext[0], frac);
        const int32_t right = Interpolate(mCur[1], mNext[1], frac);
        // 64-bit: an amplified gain reaches twice unity.
        acc[2 * i] += int32_t((int64_t(left) * gain) >> 16);
        acc[2 * i + 1] += int32_t((int64_t(right) * gain) >> 16);
        // The carry out of the 32-bit fraction counts the source frames to advance; e.g. a step of
        // 2^31 advances one every second output frame.
        const uint64_t next = uint64_t(mFrac) + mStep;
        mFrac = uint32_t(next);
        for (uint64_t n = next >> 32; n > 0; --n) {
            // Once the next frame is only the repeated last one, the real last frame has played,
            // so the channel stops and unprimes for a later Play.
            if (mSourceEnded) {
                mStatus = Status::Stopped;
                mPrimed = false;
                return;
            }
            mCur[0] = mNext[0];
            mCur[1] = mNext[1];
            if (!NextFrame(mNext)) {
                mNext[0] = mCur[0];
                mNext[1] = mCur[1];
                mSourceEnded = true;
            }
        }
    }
}

std::unique_ptr<MusicChannel> OpenOggStream(std::shared_ptr<Mixer> mixer, const std::string& path)
{
    auto source = OggSource::Open(path);
    if (!source)
        return nullptr;
    return std::make_unique<MusicChannel>(std::move(mixer), std::move(source));
}

std::unique_ptr<MusicChannel> OpenModule(std::shared_ptr<Mixer> mixer, const std::string& path)
{
    auto source = ModuleSource::Open(path);
    if (!source)
        return nullptr;
    return std::make_unique<MusicChannel>(std::move(mixer), std::move(source));
}

std::unique_ptr<MusicChannel> OpenSample(std::shared_ptr<Mixer> mixer, SoundBufferPtr sample,
                                         size_t loopStart)
{
    // A null or empty sample gives no channel.
    if (!sample || sample->Frames() == 0)
        return nullptr;
    return std::make_unique<MusicChannel>(std::move(mixer),
                                          std::make_unique<SampleSource>(std::move(sample),
                                                                         loopStart));
}

}  // namespace plat
