/*
 * Exercises the software mixer through offline rendering. Attenuation in hundredths of a decibel
 * becomes a Q16 gain, and each voice is scaled per side, resampled linearly and summed. The sum is
 * bent by a soft knee that stays short of full scale, and only then scaled by the system volume.
 * Music channels for samples, Ogg streams and tracker modules render through the same mixer, and
 * the last test hears the mix through SDL's disk audio driver. Output is pulled frame by frame, so
 * each expectation follows from the frames rendered before it.
 */
#include "platform/Mixer.h"
#include "platform/MusicChannel.h"
#include "support/SoundFixtures.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>

namespace {

// Packs each sample little-endian, low byte first: -20000 is 0xB1E0, stored as 0xE0 then 0xB1, two
// bytes per sample.
plat::SoundBufferPtr Mono16(uint32_t rate, std::vector<int16_t> samples)
{
    auto b = std::make_shared<plat::SoundBuffer>(plat::SoundFormat{1, 16, rate},
                                                 samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        b->Data()[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
        b->Data()[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return b;
}

// Renders frames and returns the left and right channels.
struct Rendered {
    std::vector<int16_t> left, right;
};
// Mixer::Render writes interleaved left, right pairs, so out holds two values per frame.
Rendered Render(plat::Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    mixer.Render(out.data(), frames);
    Rendered r;
    for (size_t i = 0; i < frames; ++i) {
        r.left.push_back(out[2 * i]);
        r.right.push_back(out[2 * i + 1]);
    }
    return r;
}

// mkdir's result is ignored, so a directory already there does no harm.
std::string TempPath(const std::string& name)
{
    mkdir(TORVANEL_TEST_TMP, 0777);
    return std::string(TORVANEL_TEST_TMP) + "/mixer_" + name;
}

}  // namespace

// The gain is 65536 x 10^(v / 2000), rounded. -600 gives 0.5012 x 65536 = 32846, and -9999 gives
// 0.66, rounded up to 1, while -10000 and below are cut to 0.
TEST(Mixer, AttenuationToGainIsTenToTheVolumeOverTwoThousandInQ16)
{
    struct Case { int db; int32_t gain; } cases[] = {
        {0, 65536}, {-600, 32846}, {-2000, 6554}, {-6000, 66}, {-9999, 1}, {-10000, 0},
        {-20000, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::AttenuationToGain(c.db), c.gain) << c.db;
}

// Mono data feeds both sides. Past the end the voice adds silence, stops itself and rewinds to 0.
TEST(Mixer, VoiceAtFullVolumePlaysTheBufferOnceAndStops)
{
    auto mixer = plat::Mixer::CreateOffline();
    auto voice = mixer->CreateVoice(Mono16(44100, {10000, -20000, 24576, 4}));
    voice->Play(false);
    EXPECT_TRUE(voice->IsPlaying());
    Rendered r = Render(*mixer, 6);
    EXPECT_EQ(r.left, (std::vector<int16_t>{10000, -20000, 24576, 4, 0, 0}));
    EXPECT_EQ(r.right, r.left);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Position(), 0u);
}

TEST(Mixer, VolumeAndPanScaleEachSide)
{
    // Arithmetic shifts round down, so negative samples lose one more: -20000 x 6554 >> 16 is
    // -2000.1, giving -2001, and -20000 x 3285 >> 16 is -1002.5, giving -1003.
    struct Case { int volume, pan; int16_t left0, left1, right0, right1; } cases[] = {
        // -600: gain 32846; 10000 * 32846 >> 16 = 5011, -20000 * 32846 >> 16 = -10024.
        {-600, 0, 5011, -10024, 5011, -10024},
        // Pan right by 2000: only the left side loses 20 dB (gain 6554).
        {0, 2000, 1000, -2001, 10000, -20000},
        {0, -2000, 10000, -20000, 1000, -2001},
        // Volume and pan attenuations add up: -600 - 2000 = -2600, gain 3285.
        {-600, -2000, 5011, -10024, 501, -1003},
        {0, 10000, 0, 0, 10000, -20000},
        {0, 22000, 0, 0, 10000, -20000},  // clamped to full right
        {-10000, 0, 0, 0, 0, 0},
        {500, 0, 10000, -20000, 10000, -20000},  // no amplification above 0
    };
    for (const auto& c : cases) {
        auto mixer = plat::Mixer::CreateOffline();
        auto voice = mixer->CreateVoice(Mono16(44100, {10000, -20000}));
        voice->SetVolume(c.volume);
        voice->SetPan(c.pan);
        voice->Play(false);
        Rendered r = Render(*mixer, 2);
        EXPECT_EQ(r.left, (std::vector<int16_t>{c.left0, c.left1})) << c.volume << " " << c.pan;
        EXPECT_EQ(r.right, (std::vector<int16_t>{c.right0, c.right1})) << c.volume << " " << c.pan;
    }
}

TEST(Mixer, ResamplesByLinearInterpolation)
{
    auto mixer = plat::Mixer::CreateOffline();
    auto voice = mixer->CreateVoice(Mono16(22050, {0, 1000, 2000, 3000}));
    EXPECT_EQ(voice->Frequency(), 22050u);
    voice->Play(false);
    // Half a source frame per output frame; the last frame is held for its second half.
    Rendered r = Render(*mixer, 9);
    // Past the held 3000 the voice has stopped, so the ninth frame is silence.
    EXPECT_EQ(r.left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000, 0}));

    // 33075 Hz from 44100: three quarters of a frame per output frame.
    auto fast = mixer->CreateVoice(Mono16(44100, {0, 4000, 8000, 12000}));
    fast->SetFrequency(33075);
    fast->Play(false);
    r = Render(*mixer, 7);
    // Steps of 0.75 land at 0, 0.75, 1.5, 2.25 and 3, giving 0, 3000, 6000, 9000 and 12000.
    // Position 3.75 holds the last frame, and 4.5 is past the end.
    EXPECT_EQ(r.left, (std::vector<int16_t>{0, 3000, 6000, 9000, 12000, 12000, 0}));

    // Full-scale steps: -32768 + (65535 x 49152 >> 16) = 16383; the ends pass the knee.
    auto wide = mixer->CreateVoice(Mono16(44100, {-32768, 32767}));
    wide->SetFrequency(33075);
    wide->Play(false);
    r = Render(*mixer, 4);
    // 49152 is 0.75 in Q16, the fraction at the second output frame.
    EXPECT_EQ(r.left, (std::vector<int16_t>{-28671, 16383, 28671, 0}));
}

TEST(Mixer, EightBitStereoLoopingAndPosition)
{
    auto mixer = plat::Mixer::CreateOffline();
    auto buffer = std::make_shared<plat::SoundBuffer>(plat::SoundFormat{2, 8, 44100}, 6);
    // 8-bit samples become (b - 128) x 256: 10 gives 2560, 127 gives 32512 and 0 gives -32768.
    const uint8_t bytes[] = {128 + 10, 128 - 10, 128, 255, 0, 128};
    std::copy(bytes, bytes + 6, buffer->Data());
    auto voice = mixer->CreateVoice(buffer);
    buffer.reset();  // the voice keeps the data alive
    // Position counts bytes. Two 8-bit channels make a two-byte frame, so 2 starts at the second
    // frame. After frames 1, 2, 0 and 1 of the loop, the position is 4, the third frame.
    voice->SetPosition(2);
    EXPECT_EQ(voice->Position(), 2u);
    voice->Play(true);
    // -32768 and 32512 pass the knee: -28671 and 28606.
    Rendered r = Render(*mixer, 4);
    EXPECT_EQ(r.left, (std::vector<int16_t>{0, -28671, 2560, 0}));
    EXPECT_EQ(r.right, (std::vector<int16_t>{28606, 0, -2560, 28606}));
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(voice->Position(), 4u);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Position(), 4u);  // stopping keeps the position
    r = Render(*mixer, 1);
    EXPECT_EQ(r.left[0], 0);
}

TEST(Mixer, VoicesAddUpThroughTheKneeAndFollowTheSystemVolume)
{
    auto mixer = plat::Mixer::CreateOffline();
    // The voices are summed before the knee: 30000 + 30000 = 60000 is bent once, while 10000 +
    // 2000 = 12000 stays below the knee.
    auto a = mixer->CreateVoice(Mono16(44100, {30000, 10000, -30000}));
    auto b = mixer->CreateVoice(Mono16(44100, {30000, 2000, -30000}));
    a->Play(false);
    b->Play(false);
    mixer->SetSystemVolume(32768);
    EXPECT_EQ(mixer->SystemVolume(), 32768);
    // 60000 bends to 31228, then x 32768 / 65535 = 15614.2; 12000 -> 6000.09.
    Rendered r = Render(*mixer, 3);
    EXPECT_EQ(r.left, (std::vector<int16_t>{15614, 6000, -15614}));
    mixer->SetSystemVolume(65535);
    a->SetPosition(0);
    b->SetPosition(0);
    a->Play(false);
    b->Play(false);
    r = Render(*mixer, 3);
    EXPECT_EQ(r.left, (std::vector<int16_t>{31228, 12000, -31228}));
    a.reset();  // a destroyed voice leaves the mixer
    b->SetPosition(0);
    b->Play(false);
    // b's 30000 is 5424 past 24576: 24576 + 8190 x 5424 / 13614 = 27838.98, rounded to 27839.
    r = Render(*mixer, 1);
    EXPECT_EQ(r.left[0], 27839);  // b's 30000 alone, past the knee
}

// Below 24576, three quarters of 32768, samples pass unchanged. Beyond that, the excess is
// squeezed into the 8190 left below 32766, so even 2^31 reaches only 32766. For 32767, d = 8191
// and 8190 x 8191 / 16381 = 4095.25, giving 28671.
TEST(Mixer, SoftKneePassesThreeQuartersOfFullScaleAndStaysShortOfIt)
{
    struct Case { int64_t in; int32_t out; } cases[] = {
        {0, 0}, {8192, 8192}, {-8192, -8192}, {24576, 24576}, {-24576, -24576},
        // Slope 1 where the bend starts.
        {24577, 24577}, {24578, 24578}, {-24577, -24577},
        // 24576 + 8190 d / (8190 + d), rounded.
        {32767, 28671}, {-32768, -28671}, {60000, 31228}, {-60000, -31228},
        {int64_t(1) << 31, 32766}, {-(int64_t(1) << 31), -32766},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::SoftKnee(c.in), c.out) << c.in;
    // Rising all the way: a louder mix never comes out quieter.
    for (int64_t v = 24000; v < 200000; ++v)
        ASSERT_LE(plat::SoftKnee(v), plat::SoftKnee(v + 1)) << v;
}

// Twenty full-scale voices at once, and a single effect at the quarter of full scale that the
// game's sounds peak at.
TEST(Mixer, ALoudPileStaysShortOfFullScaleAndASingleSoundPassesUnchanged)
{
    // 4410 samples are a tenth of a second at 44100 Hz.
    const auto sine = [](double hz, int peak) {
        std::vector<int16_t> samples(4410);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(std::lround(peak * std::sin(2 * M_PI * hz * double(i) / 44100)));
        return Mono16(44100, samples);
    };
    auto mixer = plat::Mixer::CreateOffline();
    std::vector<std::unique_ptr<plat::Voice>> pile;
    // Twenty sines at different pitches, spread over three pans (-3000, 0 and 3000), so their
    // peaks add up unevenly.
    for (int i = 0; i < 20; ++i) {
        pile.push_back(mixer->CreateVoice(sine(60 + 37 * i, 32767)));
        pile.back()->SetPan((i % 3 - 1) * 3000);
    }
    const auto playAll = [&] {
        for (auto& voice : pile) {
            voice->SetPosition(0);
            voice->Play(false);
        }
    };
    playAll();
    const Rendered loud = Render(*mixer, 4410);
    int peak = 0, atFullScale = 0;
    for (const auto* side : {&loud.left, &loud.right})
        for (int16_t v : *side) {
            peak = std::max(peak, std::abs(int(v)));
            atFullScale += v == 32767 || v == -32768;
        }
    // Not one output sample reaches the 16-bit limits.
    EXPECT_EQ(atFullScale, 0);
    EXPECT_GT(peak, 32000);  // the pile does reach far past the knee

    // The system volume scales the bent mix linearly, down to silence.
    for (uint16_t volume : {32768, 0}) {
        mixer->SetSystemVolume(volume);
        playAll();
        const Rendered scaled = Render(*mixer, 4410);
        for (size_t i = 0; i < scaled.left.size(); ++i) {
            // The result equals the full-volume output times the volume, truncated toward zero, so
            // the volume is applied after the knee.
            ASSERT_EQ(scaled.left[i], loud.left[i] * volume / 65535) << volume << " " << i;
            ASSERT_EQ(scaled.right[i], loud.right[i] * volume / 65535) << volume << " " << i;
        }
    }
    mixer->SetSystemVolume(65535);

    // A peak of 8192 stays below the knee and plays at gain 65536 with centre pan, so each output
    // frame equals its source frame.
    plat::SoundBufferPtr effect = sine(440, 8192);
    auto voice = mixer->CreateVoice(effect);
    voice->Play(false);
    const Rendered single = Render(*mixer, 4410);
    for (size_t i = 0; i < single.left.size(); ++i) {
        int32_t left, right;
        effect->ReadFrame(i, left, right);
        ASSERT_EQ(single.left[i], left) << i;
        ASSERT_EQ(single.right[i], right) << i;
    }
}

// Channel volume and the mixer's music volume scale as percentages: 100 at 50 gives 50, and with
// both at 50 it gives 25. Play(true) starts from the beginning and Play(false) resumes. A looped
// pass restarts at the second frame: 25, 50, 75, then 50, 75 repeating.
TEST(MusicChannel, SampleChannelVolumeLoopPauseAndRestart)
{
    auto mixer = plat::Mixer::CreateOffline();
    auto channel = plat::OpenSample(mixer, Mono16(44100, {100, 200, 300}), 1);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Stopped);
    channel->SetVolume(50);
    channel->Play(true);
    Rendered r = Render(*mixer, 4);
    EXPECT_EQ(r.left, (std::vector<int16_t>{50, 100, 150, 0}));
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Stopped);

    // Looping goes back to the loop start; the mixer's music volume multiplies in.
    mixer->SetMusicVolume(50);
    channel->SetLoop(true);
    channel->Play(true);
    r = Render(*mixer, 7);
    EXPECT_EQ(r.left, (std::vector<int16_t>{25, 50, 75, 50, 75, 50, 75}));
    channel->Pause();
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Paused);
    r = Render(*mixer, 2);
    EXPECT_EQ(r.left, (std::vector<int16_t>{0, 0}));
    channel->Play(false);  // resumes where it paused
    r = Render(*mixer, 2);
    EXPECT_EQ(r.left, (std::vector<int16_t>{50, 75}));
    // The loop would reach this frame next anyway, so the output again reads 50, 75.
    channel->SetPosition(2);  // bytes: the second frame
    r = Render(*mixer, 2);
    EXPECT_EQ(r.left, (std::vector<int16_t>{50, 75}));
    channel->SetVolume(150);
    // Volume is clamped to 100.
    EXPECT_EQ(channel->Volume(), 100);
}

// The stream lasts one second, 44100 output frames: it is still playing after 44000 and has
// stopped 200 frames later. The left side peaks near 12000 and the right near half that. With
// looping on, 100000 frames run far past the end, and the tone still plays.
TEST(MusicChannel, OggStreamPlaysToItsEndOrLoops)
{
    const std::string path = TempPath("stream.ogg");
    ASSERT_TRUE(fixtures::CopyTone(path, {22050, 2, 22050, 440, 12000, "ogg"}));
    auto mixer = plat::Mixer::CreateOffline();
    // A missing file gives no channel.
    EXPECT_FALSE(plat::OpenOggStream(mixer, TempPath("missing.ogg")));
    auto channel = plat::OpenOggStream(mixer, path);
    ASSERT_TRUE(channel);
    channel->Play(true);
    // One second at 22050 Hz is 44100 output frames.
    Rendered r = Render(*mixer, 44000);
    int peakLeft = 0, peakRight = 0;
    for (size_t i = 0; i < r.left.size(); ++i) {
        peakLeft = std::max(peakLeft, std::abs(int(r.left[i])));
        peakRight = std::max(peakRight, std::abs(int(r.right[i])));
    }
    EXPECT_NEAR(peakLeft, 12000, 1500);
    EXPECT_NEAR(peakRight, 6000, 1000);
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Playing);
    Render(*mixer, 200);
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Stopped);

    channel->SetLoop(true);
    channel->Play(true);
    Render(*mixer, 100000);
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Playing);
    r = Render(*mixer, 2000);
    EXPECT_GT(*std::max_element(r.left.begin(), r.left.end()), 8000);
}

// The tiny module is audible within 4410 frames and ends inside the next second unless it loops.
// When looping it is still playing a second later.
TEST(MusicChannel, TrackerModulePlaysAndEndsUnlessLooping)
{
    const std::string path = TempPath("tiny.mod");
    ASSERT_TRUE(fixtures::WriteBytes(path, fixtures::TinyModule()));
    auto mixer = plat::Mixer::CreateOffline();
    auto channel = plat::OpenModule(mixer, path);
    ASSERT_TRUE(channel);
    EXPECT_FALSE(plat::OpenModule(mixer, TempPath("missing.mod")));
    channel->Play(true);
    Rendered r = Render(*mixer, 4410);
    EXPECT_GT(*std::max_element(r.left.begin(), r.left.end()), 1000);
    Render(*mixer, 44100);  // two rows last 0.24 s
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Stopped);
    channel->SetLoop(true);
    channel->Play(true);
    Render(*mixer, 44100);
    EXPECT_EQ(channel->GetStatus(), plat::MusicChannel::Status::Playing);
}

// Pan -10000 silences the right side, so each played frame of the buffer appears as the pair
// (1234, 0). Other frames, such as surrounding silence, are not counted.
TEST(Mixer, DeviceOutputCarriesTheMix)
{
    // SDL's disk driver writes what the device would play into a file.
    const std::string path = TempPath("device.raw");
    std::remove(path.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    auto mixer = plat::Mixer::OpenDevice();
    ASSERT_TRUE(mixer);
    auto voice = mixer->CreateVoice(Mono16(44100, std::vector<int16_t>(4096, 1234)));
    voice->SetPan(-10000);
    voice->Play(false);
    // The device's thread plays it out in real time.
    EXPECT_TRUE(waiting::Until([&] { return !voice->IsPlaying(); }));
    // The voice and mixer are destroyed, closing the device, before its file is read.
    voice.reset();
    mixer.reset();
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(f);
    std::vector<int16_t> out(1 << 16);
    // At most 65536 samples are read, and the number of whole values read sets the size.
    out.resize(std::fread(out.data(), 2, out.size(), f));
    std::fclose(f);
    size_t frames = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        if (out[i] == 1234 && out[i + 1] == 0)
            ++frames;
    EXPECT_EQ(frames, 4096u);
}
