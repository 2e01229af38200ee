#include "audio/DSoundManager.h"
#include "audio/AudioFixtures.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

using audiotest::AudioScratch;

namespace {

// A manager on an offline mixer with the test's clock installed.
struct ManagerRig {
    explicit ManagerRig(bool withMixer = true)
        : mixer(withMixer ? plat::Mixer::CreateOffline() : nullptr), manager(mixer, false)
    {
        clock.Install();
    }
    std::vector<int16_t> RenderLeft(size_t frames)
    {
        std::vector<int16_t> out(frames * 2), left;
        mixer->Render(out.data(), frames);
        for (size_t i = 0; i < frames; ++i)
            left.push_back(out[2 * i]);
        return left;
    }
    plat::VirtualClock clock{5000};
    std::shared_ptr<plat::Mixer> mixer;
    Lumo::DSoundManager manager;
};

const plat::Voice* VoiceOf(Lumo::SoundInstance* instance)
{
    return static_cast<Lumo::DSoundInstance*>(instance)->GetVoice();
}

// A mono 16-bit sound "<name>.wav" in the current folder.
void WriteSound(const AudioScratch& scratch, const std::string& name, uint32_t rate,
                const std::vector<int16_t>& samples)
{
    scratch.Write(name + ".wav",
                  audiotest::Wav(audiotest::FmtChunk(1, 1, rate, 16), audiotest::Pcm16(samples)));
}

}  // namespace

TEST(SoundVolume, AttenuationFollowsTheLogCurveAndClampsTheProduct)
{
    struct Case { double volume; int attenuation; } cases[] = {
        {1.0, 0}, {0.0, -10000},
        {0.5, -605},     // (log10(5.5) - 1) x 2333 = -605.7
        {0.05, -1956},   // (log10(1.45) - 1) x 2333 = -1956.5
        {0.04, -10000},  // -2021 is below -2000
        {2.0, 0}, {-0.5, -10000},  // products outside [0, 1] are clamped
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lumo::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
}

TEST(SoundManager, InstanceCarriesBaseAndInstanceVolumePanAndPitch)
{
    AudioScratch scratch("audio");
    ManagerRig rig;
    WriteSound(scratch, "ping", 22050, {10000, 10000, 10000, 10000});
    const int id = rig.manager.LoadSoundByName("ping");
    ASSERT_EQ(id, 255);
    EXPECT_TRUE(rig.manager.IsInitialized());
    EXPECT_TRUE(rig.manager.SetBaseVolume(id, 0.5));
    EXPECT_TRUE(rig.manager.SetBasePan(id, 3000));
    EXPECT_FALSE(rig.manager.SetBaseVolume(256, 0.5));
    EXPECT_FALSE(rig.manager.SetBasePan(256, 0));
    EXPECT_EQ(rig.manager.CreateInstance(256), nullptr);

    Lumo::SoundInstance* instance = rig.manager.CreateInstance(id);
    ASSERT_NE(instance, nullptr);
    const plat::Voice* voice = VoiceOf(instance);
    EXPECT_EQ(voice->Volume(), -605);
    EXPECT_EQ(voice->Pan(), 3000);
    instance->SetPan(20000);  // base 3000 + 20000, clamped to full right
    EXPECT_EQ(voice->Pan(), 10000);
    instance->SetPan(-1000);
    EXPECT_EQ(voice->Pan(), 2000);
    instance->SetVolume(0.5);  // 0.25 x master 1: (log10(3.25) - 1) x 2333 = -1138.8
    EXPECT_EQ(voice->Volume(), -1138);
    EXPECT_DOUBLE_EQ(instance->GetVolume(), 0.5);
    rig.manager.SetMasterFactor(0.0);
    EXPECT_EQ(voice->Volume(), -10000);
    rig.manager.SetMasterFactor(4.0);  // 1.0 after the clamp
    EXPECT_EQ(voice->Volume(), 0);

    struct Pitch { double steps; uint32_t hz; } pitches[] = {
        // 1.0594630943592953^-12 is a hair below 0.5, and the frequency is truncated.
        {12, 44100}, {0, 22050}, {-12, 11024}, {-120, 100}, {60, 100000},
    };
    for (const auto& p : pitches) {
        instance->AdjustPitch(p.steps);
        EXPECT_EQ(voice->Frequency(), p.hz) << p.steps;
    }
}

TEST(SoundManager, PlayedInstanceMixesAtItsVolumeAndPan)
{
    AudioScratch scratch("audio");
    ManagerRig rig;
    WriteSound(scratch, "tone", 44100, {10000, -10000});
    const int id = rig.manager.LoadSoundByName("tone");
    rig.manager.SetBaseVolume(id, 0.5);  // -605: gain 65536 x 10^(-0.3025) = 32657
    Lumo::SoundInstance* instance = rig.manager.CreateInstance(id);
    instance->SetPan(-2000);             // the right side loses another 20 dB
    ASSERT_TRUE(instance->Play(false, true));
    EXPECT_TRUE(instance->IsPlaying());
    std::vector<int16_t> out(6);
    rig.mixer->Render(out.data(), 3);
    // Left: 10000 x 32657 >> 16 = 4983; right: -2605 -> gain 3266: 10000 x 3266 >> 16 = 498.
    EXPECT_EQ(out, (std::vector<int16_t>{4983, 498, -4984, -499, 0, 0}));
    EXPECT_FALSE(instance->IsPlaying());
}

TEST(SoundManager, ThirtyTwoChannelsStopAllAndRelease)
{
    AudioScratch scratch("audio");
    ManagerRig rig;
    WriteSound(scratch, "hum", 44100, std::vector<int16_t>(1000, 100));
    const int id = rig.manager.LoadSoundByName("hum");
    std::vector<Lumo::SoundInstance*> held;
    for (int i = 0; i < 32; ++i) {
        Lumo::SoundInstance* instance = rig.manager.CreateInstance(id);
        ASSERT_NE(instance, nullptr) << i;
        EXPECT_TRUE(instance->Play(false, i < 30));  // two are held by their owner
        held.push_back(instance);
    }
    EXPECT_EQ(rig.manager.CreateInstance(id), nullptr);  // all 32 are playing
    EXPECT_EQ(rig.RenderLeft(1)[0], 3200);

    // Stopping keeps the auto-release flag, so the stopped ones count as finished and the
    // next sweep reclaims them; the held ones keep their channels until released.
    rig.manager.StopAllInstances();
    EXPECT_EQ(rig.RenderLeft(1)[0], 0);
    rig.clock.AdvanceMs(1001);
    for (int i = 0; i < 30; ++i)
        EXPECT_NE(rig.manager.CreateInstance(id), nullptr) << i;
    EXPECT_EQ(rig.manager.CreateInstance(id), nullptr);
    held[31]->Release();
    EXPECT_NE(rig.manager.CreateInstance(id), nullptr);
}

TEST(SoundManager, ChannelSearchReclaimsAFinishedInstanceBetweenSweeps)
{
    AudioScratch scratch("audio");
    ManagerRig rig;
    WriteSound(scratch, "blip", 44100, {1000, 1000});
    const int id = rig.manager.LoadSoundByName("blip");
    for (int i = 0; i < 32; ++i)
        rig.manager.CreateInstance(id)->Play(false, true);  // the first call swept
    rig.RenderLeft(4);  // every instance has finished
    rig.clock.AdvanceMs(100);
    for (int i = 0; i < 32; ++i)
        EXPECT_NE(rig.manager.CreateInstance(id), nullptr) << i;
    EXPECT_EQ(rig.manager.CreateInstance(id), nullptr);  // the new ones never played
}

TEST(SoundManager, IdsByNameAndCounting)
{
    AudioScratch scratch("audio");
    ManagerRig rig;
    WriteSound(scratch, "one", 44100, {1});
    WriteSound(scratch, "two", 44100, {2});
    EXPECT_EQ(rig.manager.LoadSoundByName("one"), 255);
    EXPECT_EQ(rig.manager.LoadSoundByName("two"), 254);
    EXPECT_EQ(rig.manager.LoadSoundByName("one"), 255);
    // A failed load keeps its name, so the same name answers that id again, still empty.
    EXPECT_EQ(rig.manager.LoadSoundByName("missing"), -1);
    EXPECT_EQ(rig.manager.LoadSoundByName("missing"), 253);
    EXPECT_EQ(rig.manager.CreateInstance(253), nullptr);
    EXPECT_EQ(rig.manager.CountLoadedSounds(), 2);
    EXPECT_EQ(rig.manager.FindUnusedId(), 0);
    rig.manager.FreeSound(255);
    EXPECT_EQ(rig.manager.CountLoadedSounds(), 1);
    EXPECT_EQ(rig.manager.LoadSoundByName("one"), 255);

    // Freeing a sound never frees data that an instance still plays.
    Lumo::SoundInstance* instance = rig.manager.CreateInstance(254);
    instance->Play(true, false);
    rig.manager.FreeAllSounds();
    EXPECT_EQ(rig.manager.CountLoadedSounds(), 0);
    EXPECT_EQ(rig.RenderLeft(2), (std::vector<int16_t>{2, 2}));
}

TEST(SoundManager, WithoutMixerInstancesAreSilentAndReclaimed)
{
    AudioScratch scratch("audio");
    ManagerRig rig(false);
    WriteSound(scratch, "one", 44100, {1});
    EXPECT_FALSE(rig.manager.IsInitialized());
    EXPECT_TRUE(rig.manager.LoadSoundFile(3, "one"));  // nothing is loaded
    EXPECT_EQ(rig.manager.CountLoadedSounds(), 0);
    EXPECT_EQ(rig.manager.LoadSoundFile(256, "one"), false);
    for (int i = 0; i < 32; ++i) {
        Lumo::SoundInstance* instance = rig.manager.CreateInstance(7);
        ASSERT_NE(instance, nullptr);
        EXPECT_FALSE(instance->Play(false, true));
        EXPECT_FALSE(instance->IsPlaying());
    }
    // Once played with auto-release a silent instance counts as finished.
    EXPECT_NE(rig.manager.CreateInstance(7), nullptr);
    EXPECT_EQ(rig.manager.GetSystemVolume(), 0.0);
}

TEST(SoundManager, SystemVolumeIsKeptByTheMixer)
{
    ManagerRig rig;
    rig.manager.SetSystemVolume(0.5);
    EXPECT_EQ(rig.mixer->SystemVolume(), 32767);
    EXPECT_DOUBLE_EQ(rig.manager.GetSystemVolume(), 32767 / 65535.0);
    rig.manager.SetSystemVolume(1.0);
    EXPECT_DOUBLE_EQ(rig.manager.GetSystemVolume(), 1.0);
}
