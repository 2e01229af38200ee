// Every sound id has one synthesized file, WAV or Ogg Vorbis, that the sound reader decodes
// into an audible, unclipped sound; the three tunes decode through the same Ogg reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ContentFixture.h"
#include "audio/SoundFile.h"
#include "platform/Mixer.h"

#include <memory>

namespace {

using namespace contenttest;

struct Loudness {
    int peak = 0;
    size_t clipped = 0;  // frames at full scale
};

Loudness Measure(const plat::SoundBuffer& sound)
{
    Loudness loudness;
    for (size_t i = 0; i < sound.Frames(); ++i) {
        int32_t left = 0, right = 0;
        sound.ReadFrame(i, left, right);
        const int level = std::max(std::abs(left), std::abs(right));
        loudness.peak = std::max(loudness.peak, level);
        if (level >= 32767) ++loudness.clipped;
    }
    return loudness;
}

bool IsWav(const std::string& id) { return fs::exists(GameDir() / "sounds" / (id + ".wav")); }

plat::SoundBufferPtr ReadSound(const std::string& id)
{
    const fs::path stem = GameDir() / "sounds" / id;
    return IsWav(id) ? Lumo::ReadWavFile(stem.string() + ".wav") : Lumo::ReadOggFile(stem.string() + ".ogg");
}

TEST(GeneratedSounds, EverySoundDecodesAudibly)
{
    const std::vector<std::string> ids = CatalogueIds(Kind::Sound);
    ASSERT_EQ(ids.size(), 24u);
    int wav = 0, ogg = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        ASSERT_NE(IsWav(id), fs::exists(GameDir() / "sounds" / (id + ".ogg"))) << "exactly one file per sound";
        (IsWav(id) ? wav : ogg) += 1;
        const plat::SoundBufferPtr sound = ReadSound(id);
        ASSERT_TRUE(sound);
        EXPECT_GE(sound->Frames(), sound->Format().rate / 50);  // at least 20 ms
        const Loudness loudness = Measure(*sound);
        EXPECT_GT(loudness.peak, 4000);
        EXPECT_LT(loudness.clipped, sound->Frames() / 100);
    }
    EXPECT_GT(wav, 0);
    EXPECT_GT(ogg, 0);
}

// A busy battle at full volume: the quick game's tune, and over it autofire launches, every
// kind of explosion and a firework, a new sound every 60 ms, sixteen of them sounding at
// once. The mix never reaches full scale.
TEST(GeneratedSounds, ABusyBoardMixesWithoutClipping)
{
    const char* const busy[] = {"TORPEDO_LAUNCH_SND", "EXPLOSION_WET_1_SND", "TORPEDO_LAUNCH_SND",
                                "EXPLOSION_DRY_BIG_SND", "LASER_DOUBLE_SND", "EXPLOSION_WET_2_SND",
                                "TORPEDO_LAUNCH_SND", "EXPLOSION_DRY_MEDIUM_SND", "FIREWORK_SND",
                                "EXPLOSION_WET_1_SND", "TORPEDO_LAUNCH_SND", "EXPLOSION_DRY_SMALL_SND",
                                "EXPLOSION_DRY_BIG_SND", "TORPEDO_LAUNCH_SND", "EXPLOSION_WET_2_SND",
                                "EXPLOSION_DRY_MEDIUM_SND"};
    const std::shared_ptr<plat::Mixer> mixer = plat::Mixer::CreateOffline();
    std::vector<std::unique_ptr<plat::Voice>> voices;
    constexpr size_t kStepFrames = 44100 * 60 / 1000;
    std::vector<int16_t> out(2 * kStepFrames);
    size_t clipped = 0;
    int peak = 0;
    const auto render = [&] {
        mixer->Render(out.data(), kStepFrames);
        for (int16_t v : out) {
            peak = std::max(peak, std::abs(int(v)));
            clipped += v == 32767 || v == -32768;
        }
    };
    const plat::SoundBufferPtr tune = Lumo::ReadOggFile((GameDir() / "music" / "QuickGameTune.ogg").string());
    ASSERT_TRUE(tune);
    voices.push_back(mixer->CreateVoice(tune));
    voices.back()->Play(true);
    for (const char* id : busy) {
        const plat::SoundBufferPtr sound = ReadSound(id);
        ASSERT_TRUE(sound) << id;
        voices.push_back(mixer->CreateVoice(sound));
        voices.back()->Play(false);
        render();
    }
    for (int i = 0; i < 40; ++i) render();
    EXPECT_EQ(clipped, 0u);
    EXPECT_GT(peak, 8000);  // and it is no whisper
}

TEST(GeneratedSounds, TheThreeTunesDecode)
{
    for (const char* name : {"MenuTune.ogg", "GameTune.ogg", "QuickGameTune.ogg"}) {
        SCOPED_TRACE(name);
        const plat::SoundBufferPtr tune = Lumo::ReadOggFile((GameDir() / "music" / name).string());
        ASSERT_TRUE(tune);
        EXPECT_GE(tune->Frames(), size_t(tune->Format().rate) * 15);  // long enough to loop
        const Loudness loudness = Measure(*tune);
        EXPECT_GT(loudness.peak, 4000);
        EXPECT_LT(loudness.clipped, tune->Frames() / 1000);
    }
}

}  // namespace
