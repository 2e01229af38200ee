/*
 * Tests the two music players over an offline mixer. The Bass one plays Ogg, WAV and MP3 streams
 * and tracker modules with fades, volume limits, amplification and byte offsets. The FMod one
 * decodes sample songs once into a WAV cache and can join an intro and a loop into one sample.
 * Each test writes its files into an AudioScratch with the helpers below, builds an offline mixer
 * and a player on it, and loads songs by number. It then drives fades with Update() and playback
 * with RenderLeft. Playback moves only as far as the frames rendered, so end-of-song checks count
 * frames exactly.
 */
#include "audio/BassMusicInterface.h"
#include "audio/FModMusicInterface.h"
#include "audio/SoundFile.h"
#include "audio/AudioFixtures.h"
#include "support/SoundFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using audiotest::AudioScratch;
using Status = plat::MusicChannel::Status;

namespace {

// Half a second of 440 Hz.
void WriteTune(const AudioScratch& scratch, const std::string& name, int rate = 22050, int channels = 1)
{
    // The folder is made first so that a nested name such as music/Theme.OGG has somewhere to land
    // before the tone is copied.
    const std::string dir = Lumo::PathDirectory(scratch.Path(name), false);
    Lumo::MakeDirectories(dir);
    // rate / 2 frames make the half second: 22050 gives 11025 frames, the count the FMod cache
    // test checks. A failed ASSERT here returns only from this helper, and the calling test keeps
    // running.
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path(name), {size_t(rate) / 2, channels, rate, 440, 8000, "ogg"}));
}

void WriteTinyModule(const AudioScratch& scratch, const std::string& name)
{
    const auto& module = fixtures::TinyModule();
    // The module's raw bytes are reinterpreted as chars so the scratch folder can write them
    // unchanged.
    scratch.Write(name, std::string(reinterpret_cast<const char*>(module.data()), module.size()));
}

std::vector<int16_t> RenderLeft(plat::Mixer& mixer, size_t frames)
{
    // The mixer renders interleaved stereo, two int16 values per frame whatever the song's channel
    // count, so the buffer holds frames * 2 and the left channel is every even index.
    std::vector<int16_t> out(frames * 2), left;
    // Rendering is what advances playback, so a song's end shows only after enough frames have
    // been rendered.
    mixer.Render(out.data(), frames);
    for (size_t i = 0; i < frames; ++i)
        left.push_back(out[2 * i]);
    return left;
}

// A plain WAV cache copy, which the fmod player uses whenever it exists.
void WriteCachedSample(const std::string& path, uint32_t rate, uint16_t channels,
                       const std::vector<int16_t>& samples)
{
    Lumo::MakeDirectories(Lumo::PathDirectory(path, false));
    // The buffer holds 16-bit samples, so its byte size is twice the sample count.
    plat::SoundBuffer buffer({channels, 16, rate}, samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Each sample is stored little-endian, low byte first, as a plain WAV expects.
        buffer.Data()[2 * i] = uint8_t(uint16_t(samples[i]));
        buffer.Data()[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    ASSERT_TRUE(Lumo::WritePlainWavFile(buffer, path));
}

}  // namespace

TEST(BassMusic, FadeInReachesTheLimitAfterItsUpdates)
{
    AudioScratch scratch("audio");
    WriteTune(scratch, "music/Theme.OGG");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(1, "music/Theme.OGG"));  // the extension compares in lower case
    const Lumo::BassSongInfo* song = music.FindSong(1);
    ASSERT_TRUE(song->stream);
    EXPECT_FALSE(music.IsSongPlaying(1));
    EXPECT_FALSE(music.IsSongPlaying(2));

    // Offset -1 with step 0.01 starts the song at volume 0. Each Update adds 0.01, so 100 updates
    // reach 1.0.
    music.FadeInSong(1, -1, 0.01, false);
    EXPECT_TRUE(music.IsSongPlaying(1));
    EXPECT_EQ(song->stream->Volume(), 0);
    for (int i = 1; i <= 99; ++i)
        music.Update();
    // After 99 steps the volume is 0.99 and the fade is still running. The 100th step reaches 1.0
    // and clears fadeStep, and the stream then shows volume × 100.
    EXPECT_NEAR(song->volume, 0.99, 1e-9);
    EXPECT_NE(song->fadeStep, 0.0);
    music.Update();
    EXPECT_EQ(song->volume, 1.0);
    EXPECT_EQ(song->fadeStep, 0.0);
    EXPECT_EQ(song->stream->Volume(), 100);

    // The master volume scales every music channel in the mixer.
    music.SetMasterMusicVolume(0.5);
    // Master 0.5 appears in the mixer as music volume 50.
    EXPECT_EQ(mixer->MusicVolume(), 50);
    music.PauseAllSongs();
    EXPECT_EQ(song->stream->GetStatus(), Status::Paused);
    EXPECT_FALSE(music.IsSongPlaying(1));
    music.ResumeAllSongs();
    EXPECT_TRUE(music.IsSongPlaying(1));
}

TEST(BassMusic, FadeOutStopsWhenFadedAndLimitsHold)
{
    AudioScratch scratch("audio");
    WriteTune(scratch, "a.ogg");
    WriteTune(scratch, "b.ogg");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(1, "a.ogg"));
    ASSERT_TRUE(music.LoadSong(2, "b.ogg"));
    const Lumo::BassSongInfo* a = music.FindSong(1);
    const Lumo::BassSongInfo* b = music.FindSong(2);

    // A fade-out on a song at volume 0 only stores the flag; fading all starts it.
    music.FadeInSong(1, 0, 0.0, false);
    music.FadeOutSong(1, true, 0.25);
    EXPECT_EQ(a->fadeStep, 0.0);
    EXPECT_TRUE(a->stopWhenFaded);
    music.FadeOutAllSongs(true, 0.25);
    // One update after the fade-all leaves the volume at 0 and clears the step, and stopWhenFaded
    // stops the song.
    music.Update();
    EXPECT_EQ(a->volume, 0.0);
    EXPECT_EQ(a->fadeStep, 0.0);
    EXPECT_FALSE(music.IsSongPlaying(1));

    // A lowered limit takes effect at once and caps a later fade-in.
    music.PlaySong(2, -1, false);
    EXPECT_EQ(b->stream->Volume(), 100);
    music.SetSongVolume(2, 0.8);
    // The limit 0.5 is below the current 0.8, so the volume drops to 0.5 at once and the stream
    // shows 50.
    music.SetSongVolumeLimit(2, 0.5);
    EXPECT_EQ(b->volume, 0.5);
    EXPECT_EQ(b->stream->Volume(), 50);
    music.StopSong(2);
    // Two updates of 0.3 from 0 give 0.3, then 0.6 capped at the 0.5 limit, which also ends the
    // fade.
    music.FadeInSong(2, -1, 0.3, false);
    music.Update();
    music.Update();
    EXPECT_EQ(b->volume, 0.5);
    EXPECT_EQ(b->fadeStep, 0.0);
    // The fade-out runs 0.5, then 0.2, then below zero clamped to 0. With stop not asked, the song
    // keeps playing silently.
    music.FadeOutSong(2, false, 0.3);
    music.Update();
    music.Update();
    EXPECT_EQ(b->volume, 0.0);
    EXPECT_TRUE(music.IsSongPlaying(2));  // not asked to stop

    music.UnloadSong(2);
    EXPECT_EQ(music.FindSong(2), nullptr);
    music.UnloadAllSongs();
    EXPECT_EQ(music.FindSong(1), nullptr);
}

TEST(BassMusic, StreamOffsetsAndPlaybackOfANoLoopSong)
{
    AudioScratch scratch("audio");
    // At 44100 Hz the half-second tone has 22050 mono frames of two bytes each.
    WriteTune(scratch, "short.ogg", 44100);
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(3, "short.ogg"));
    // Half a second: a no-loop song ends, a looping one goes on.
    music.PlaySong(3, 0, true);
    // 22100 frames run past the 22050-frame end, and the third argument true means no loop.
    RenderLeft(*mixer, 22100);
    EXPECT_FALSE(music.IsSongPlaying(3));
    music.PlaySong(3, 0, false);
    RenderLeft(*mixer, 30000);
    EXPECT_TRUE(music.IsSongPlaying(3));
    // Offset 40000 bytes = 20000 mono frames: 2050 frames remain.
    music.PlaySong(3, 40000, true);
    // 2045 of the 2050 remaining frames leave 5 to play, so the next 10 frames pass the end.
    RenderLeft(*mixer, 2045);
    EXPECT_TRUE(music.IsSongPlaying(3));
    RenderLeft(*mixer, 10);
    EXPECT_FALSE(music.IsSongPlaying(3));
    // Offset -1 continues from where the song stands instead of restarting.
    music.PlaySong(3, -1, true);
    // Offset -1 keeps the finished position, so one rendered frame is enough to end the song
    // again.
    RenderLeft(*mixer, 1);
    EXPECT_FALSE(music.IsSongPlaying(3));
}

TEST(BassMusic, WavAndMp3SongsPlayToo)
{
    AudioScratch scratch("audio");
    scratch.Write("jingle.wav", audiotest::Wav(audiotest::FmtChunk(1, 1, 44100, 16),
                                               audiotest::Pcm16({1000, 2000, 3000})));
    ASSERT_TRUE(fixtures::CopyTone(scratch.Path("march.mp3"), {4410, 2, 44100, 441, 8000, "mp3"}));
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(1, "jingle.wav"));
    ASSERT_TRUE(music.LoadSong(2, "march.MP3"));
    // The third frame rendered is 0 because the three-sample song has ended after two frames.
    music.PlaySong(1, 2, true);  // from byte 2: the second frame
    EXPECT_EQ(RenderLeft(*mixer, 3), (std::vector<int16_t>{2000, 3000, 0}));
    EXPECT_FALSE(music.IsSongPlaying(1));
    music.PlaySong(2, 0, false);
    const auto left = RenderLeft(*mixer, 4410);
    // A peak above 6000 shows the MP3 decoded into sound rather than silence.
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 6000);
    EXPECT_TRUE(music.IsSongPlaying(2));
}

// An amplification of 0.5 plays a song as recorded, and the mixed level follows it linearly:
// a stream's exactly, truncated to hundredths and kept within 0..1; a module's through its
// player.
TEST(BassMusic, AmplificationScalesTheMixedLevel)
{
    AudioScratch scratch("audio");
    scratch.Write("jingle.wav", audiotest::Wav(audiotest::FmtChunk(1, 1, 44100, 16),
                                               audiotest::Pcm16({1000, 2000, -3000})));
    scratch.Write("loud.wav", audiotest::Wav(audiotest::FmtChunk(1, 1, 44100, 16),
                                             audiotest::Pcm16({30000, -32768})));
    WriteTinyModule(scratch, "theme.mod");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(1, "jingle.wav"));
    ASSERT_TRUE(music.LoadSong(2, "theme.mod"));
    ASSERT_TRUE(music.LoadSong(3, "loud.wav"));
    // 3.0 gives the same samples as 1.0, and 0 or a negative amplification gives silence. 0.999
    // truncates to level 99, just under double, so 1000 becomes 1979.
    struct Case { double amplification; std::vector<int16_t> left; } cases[] = {
        {0.5, {1000, 2000, -3000}},
        {1.0, {2000, 4000, -6000}},
        {0.25, {500, 1000, -1500}},
        {0.999, {1979, 3959, -5940}},  // 99: gain 129761 of 65536
        {3.0, {2000, 4000, -6000}},
        {0.0, {0, 0, 0}},
        {-1.0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        music.SetSongAmplification(1, c.amplification);
        music.PlaySong(1, 0, true);
        EXPECT_EQ(RenderLeft(*mixer, 3), c.left) << c.amplification;
    }
    // Doubled full scale goes past it into the mix's knee: 60000 -> 31228, -65536 -> -31401.
    music.SetSongAmplification(3, 1.0);
    music.PlaySong(3, 0, true);
    EXPECT_EQ(RenderLeft(*mixer, 2), (std::vector<int16_t>{31228, -31401}));

    // Each call restarts the module from offset 0, looping, and takes the largest absolute left
    // sample over 4410 frames.
    const auto modulePeakAt = [&](double amplification) {
        music.SetSongAmplification(2, amplification);
        music.PlaySong(2, 0, false);
        int peak = 0;
        for (int16_t v : RenderLeft(*mixer, 4410))
            peak = std::max(peak, std::abs(int(v)));
        return peak;
    };
    const int recorded = modulePeakAt(0.5);
    ASSERT_GT(recorded, 500);
    // The module's level is checked only within 2% of the recorded peak.
    EXPECT_NEAR(modulePeakAt(1.0), 2 * recorded, recorded / 50);
    EXPECT_NEAR(modulePeakAt(0.25), recorded / 2, recorded / 50);
    EXPECT_EQ(modulePeakAt(0.0), 0);
    // Replaying at 0.5 gives the same peak, so the module renders the same way from its start each
    // time.
    EXPECT_EQ(modulePeakAt(0.5), recorded);
}

TEST(BassMusic, ModulesMustOpenThroughTheFileFunctions)
{
    AudioScratch scratch("audio");
    WriteTinyModule(scratch, "theme.mod");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface music(mixer);
    // Missing files fail to load, both as a module and as a stream.
    EXPECT_FALSE(music.LoadSong(1, "missing.mod"));
    EXPECT_FALSE(music.LoadSong(1, "missing.ogg"));
    ASSERT_TRUE(music.LoadSong(1, "theme.mod"));
    EXPECT_TRUE(music.FindSong(1)->module);
    music.FadeInSong(1, -1, 0.5, false);
    music.Update();
    EXPECT_TRUE(music.IsSongPlaying(1));
    const auto left = RenderLeft(*mixer, 4410);
    EXPECT_GT(*std::max_element(left.begin(), left.end()), 500);
    // Modules load looping: the two-row song is still going after a second.
    RenderLeft(*mixer, 44100);
    EXPECT_TRUE(music.IsSongPlaying(1));
    // With no mixer, a module that exists still fails to load.
    Lumo::BassMusicInterface silent(nullptr);
    EXPECT_FALSE(silent.LoadSong(1, "theme.mod"));
}

TEST(BassMusic, SongsNamedInAnotherLetterCaseLoadInBothPlayers)
{
    AudioScratch scratch("audio");
    WriteTune(scratch, "Tunes/Theme.ogg");
    WriteTinyModule(scratch, "Tunes/Theme.mod");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::BassMusicInterface bass(mixer);
    // Backslashes and a different letter case still find Tunes/Theme.ogg and Tunes/Theme.mod.
    EXPECT_TRUE(bass.LoadSong(1, "tunes\\THEME.ogg"));
    EXPECT_TRUE(bass.LoadSong(2, "tunes\\THEME.mod"));
    Lumo::FModMusicInterface fmod(mixer);
    EXPECT_TRUE(fmod.LoadSong(1, "tunes\\THEME.mod"));
}

TEST(FModMusic, SampleSongIsDecodedOnceIntoItsCache)
{
    AudioScratch scratch("audio");
    WriteTune(scratch, "music/Intro.ogg", 22050, 2);
    WriteTune(scratch, "other/Intro.ogg", 22050, 1);
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::FModMusicInterface music(mixer);
    // The name has no extension. The Ogg file is found and decoded, and a WAV copy is written
    // under the user data folder's cached/ with the same relative path.
    ASSERT_TRUE(music.LoadSampleSong(1, "music\\Intro", true));
    const std::string cache = scratch.CacheFile("music/Intro.wav");
    struct stat info;
    ASSERT_EQ(stat(cache.c_str(), &info), 0);
    const plat::SoundBufferPtr first = music.FindSong(1)->sample;
    EXPECT_EQ(first->Format().channels, 2);
    // 11025 frames is half a second at 22050 Hz, the length WriteTune produced.
    EXPECT_EQ(first->Frames(), 11025u);
    // Songs of the same file name in other folders keep their own cache copies.
    ASSERT_TRUE(music.LoadSampleSong(2, "other\\Intro", false));
    EXPECT_EQ(music.FindSong(2)->sample->Format().channels, 1);
    EXPECT_EQ(stat(scratch.CacheFile("other/Intro.wav").c_str(), &info), 0);

    // Later loads take the cache copy even when the Ogg file has changed.
    WriteTune(scratch, "music/Intro.ogg", 44100, 1);
    Lumo::FModMusicInterface later(mixer);
    ASSERT_TRUE(later.LoadSampleSong(1, "music\\Intro", true));
    const plat::SoundBufferPtr again = later.FindSong(1)->sample;
    EXPECT_EQ(again->Format().rate, 22050u);
    ASSERT_EQ(again->Size(), first->Size());
    EXPECT_TRUE(std::equal(first->Data(), first->Data() + first->Size(), again->Data()));
    EXPECT_FALSE(later.LoadSampleSong(3, "music\\Missing", true));
}

TEST(FModMusic, IntroThenLoopJoinedIntoOneSample)
{
    AudioScratch scratch("audio");
    // Cache copies are written directly, with no Ogg source, because the player takes an existing
    // cache copy first.
    WriteCachedSample(scratch.CacheFile("m/intro.wav"), 44100, 1, {100, 200});
    WriteCachedSample(scratch.CacheFile("m/loop.wav"), 44100, 1, {1000, 2000, 3000});
    WriteCachedSample(scratch.CacheFile("m/slow.wav"), 22050, 1, {1, 2});
    WriteCachedSample(scratch.CacheFile("m/wide.wav"), 44100, 2, {1, 2});
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::FModMusicInterface music(mixer);
    // Joining fails for a loop at another rate, a loop with another channel count, and a missing
    // loop file.
    EXPECT_FALSE(music.LoadSongFromIntroAndLoop(1, "m/intro", "m/slow", true));
    EXPECT_FALSE(music.LoadSongFromIntroAndLoop(1, "m/intro", "m/wide", true));
    EXPECT_FALSE(music.LoadSongFromIntroAndLoop(1, "m/intro", "m/none", true));
    ASSERT_TRUE(music.LoadSongFromIntroAndLoop(1, "m/intro", "m/loop", true));
    music.PlaySong(1, 0, false);
    // The intro once, then the loop part again and again.
    EXPECT_EQ(RenderLeft(*mixer, 9),
              (std::vector<int16_t>{100, 200, 1000, 2000, 3000, 1000, 2000, 3000, 1000}));
    EXPECT_TRUE(music.IsSongPlaying(1));

    // With false as the last argument, the loop part plays once, so silence follows the five
    // samples.
    ASSERT_TRUE(music.LoadSongFromIntroAndLoop(2, "m/intro", "m/loop", false));
    music.StopSong(1);
    music.PlaySong(2, 0, false);
    EXPECT_EQ(RenderLeft(*mixer, 6), (std::vector<int16_t>{100, 200, 1000, 2000, 3000, 0}));
    EXPECT_FALSE(music.IsSongPlaying(2));
}

TEST(FModMusic, VolumesFadesAndStops)
{
    AudioScratch scratch("audio");
    WriteCachedSample(scratch.CacheFile("s/tone.wav"), 44100, 1, std::vector<int16_t>(64, 10000));
    WriteTinyModule(scratch, "tiny.mod");
    auto mixer = plat::Mixer::CreateOffline();
    Lumo::FModMusicInterface music(mixer);
    ASSERT_TRUE(music.LoadSong(7, "tiny.mod"));
    ASSERT_TRUE(music.LoadSampleSong(8, "s/tone", true));
    EXPECT_FALSE(music.LoadSong(9, "missing.mod"));
    const Lumo::FModSongInfo* module = music.FindSong(7);
    const Lumo::FModSongInfo* sample = music.FindSong(8);

    // Master 0.5 x song 0.5 x scale 100 = 25.
    music.SetMasterMusicVolume(0.5);
    music.PlaySong(7, 0, false);
    music.SetSongVolume(7, 0.5);
    EXPECT_EQ(module->module->Volume(), 25);
    EXPECT_TRUE(music.IsSongPlaying(7));

    // The sample song plays at master x volume: 10000 x 50% = 5000, then fades.
    music.StopSong(7);
    music.PlaySong(8, 0, false);
    // The channel shows master 0.5 × song 1.0 × 100 = 50.
    EXPECT_EQ(sample->channel->Volume(), 50);
    EXPECT_EQ(RenderLeft(*mixer, 1)[0], 5000);
    music.FadeOutSong(8, true, 0.25);
    for (int i = 0; i < 3; ++i)
        music.Update();
    // Three steps of 0.25 bring the song from 1.0 to 0.25, and 0.5 × 0.25 × 100 = 12.5 shows as
    // 12.
    EXPECT_EQ(sample->channel->Volume(), 12);  // 0.5 x 0.25
    EXPECT_TRUE(music.IsSongPlaying(8));
    music.Update();  // exactly 0 is not below 0: the fade goes on
    EXPECT_EQ(sample->channel->Volume(), 0);
    EXPECT_TRUE(music.IsSongPlaying(8));
    music.Update();  // below 0: faded out, and stopped
    EXPECT_EQ(sample->fadeStep, 0.0);
    EXPECT_FALSE(music.IsSongPlaying(8));

    // A fade-out with stop on a song at volume 0 stops it at the next update.
    music.FadeInSong(8, -1, 0.0, false);
    EXPECT_TRUE(music.IsSongPlaying(8));
    music.FadeOutSong(8, true, 0.1);
    music.Update();
    EXPECT_FALSE(music.IsSongPlaying(8));

    // The volume limit has no setter here: fades stop at 1.0.
    music.SetSongVolumeLimit(8, 0.5);
    // Steps of 0.4 go 0.4, 0.8, then 1.0, ignoring the 0.5 limit set above.
    music.FadeInSong(8, -1, 0.4, false);
    for (int i = 0; i < 3; ++i)
        music.Update();
    EXPECT_EQ(sample->volume, 1.0);
    music.PauseSong(8);
    EXPECT_EQ(sample->channel->GetStatus(), Status::Paused);
    // A paused song still counts as playing in this player, unlike the Bass player above.
    EXPECT_TRUE(music.IsSongPlaying(8));
    music.ResumeSong(8);
    EXPECT_EQ(sample->channel->GetStatus(), Status::Playing);
    music.StopAllSongs();
    EXPECT_FALSE(music.IsSongPlaying(8));
}
