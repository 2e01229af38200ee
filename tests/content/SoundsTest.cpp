// Every sound id has one synthesized file, WAV or Ogg Vorbis, that the sound reader decodes
// into an audible, unclipped sound; the three tunes decode through the same Ogg reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ContentFixture.h"
#include "audio/SoundFile.h"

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

TEST(GeneratedSounds, EverySoundDecodesAudibly)
{
    const std::vector<std::string> ids = CatalogueIds(Kind::Sound);
    ASSERT_EQ(ids.size(), 24u);
    int wav = 0, ogg = 0;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const fs::path wavPath = GameDir() / "sounds" / (id + ".wav");
        const fs::path oggPath = GameDir() / "sounds" / (id + ".ogg");
        ASSERT_NE(fs::exists(wavPath), fs::exists(oggPath)) << "exactly one file per sound";
        const bool isWav = fs::exists(wavPath);
        (isWav ? wav : ogg) += 1;
        const plat::SoundBufferPtr sound =
            isWav ? Lumo::ReadWavFile(wavPath.string()) : Lumo::ReadOggFile(oggPath.string());
        ASSERT_TRUE(sound);
        EXPECT_GE(sound->Frames(), sound->Format().rate / 50);  // at least 20 ms
        const Loudness loudness = Measure(*sound);
        EXPECT_GT(loudness.peak, 4000);
        EXPECT_LT(loudness.clipped, sound->Frames() / 100);
    }
    EXPECT_GT(wav, 0);
    EXPECT_GT(ogg, 0);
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
