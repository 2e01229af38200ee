// Sound through the application object reaches the audio device. SDL's disk driver writes
// what the device plays into a file, which the test reads back after the run.
#include "shell/LumoAppBase.h"

#include "audio/BassMusicInterface.h"
#include "audio/FModMusicInterface.h"
#include "audio/SoundManager.h"
#include "support/SoundFixtures.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace Lumo;

namespace {

std::string Bytes16(const std::vector<int16_t>& samples)
{
    std::string s;
    for (int16_t v : samples) {
        s += char(uint16_t(v) & 0xFF);
        s += char(uint16_t(v) >> 8);
    }
    return s;
}

// A mono 16-bit 44100 Hz WAV file.
void WriteWav(const std::string& path, const std::vector<int16_t>& samples)
{
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const std::string data = Bytes16(samples);
    std::ofstream(path, std::ios::binary)
        << "RIFF" << u32(uint32_t(36 + data.size())) << "WAVEfmt " << u32(16)
        << std::string("\x01\x00\x01\x00", 4) << u32(44100) << u32(88200)
        << std::string("\x02\x00\x10\x00", 4) << "data" << u32(uint32_t(data.size())) << data;
}

uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Waits until the device has written at least bytes more than it had at the start.
void WaitForOutput(const std::string& path, uintmax_t bytes)
{
    const uintmax_t start = FileSize(path);
    waiting::Until([&] { return FileSize(path) >= start + bytes; });
    ASSERT_GE(FileSize(path), start + bytes);
}

constexpr uintmax_t kFrameBytes = 4;  // 16-bit stereo
constexpr uintmax_t kSlackBytes = 4 * 1024 * kFrameBytes;  // device buffers in flight

}  // namespace

TEST(AppSound, AnEffectAndATuneReachTheDeviceAndMutingSilencesBoth)
{
    const std::string root = std::string(TORVANEL_TEST_TMP) + "/app-sound";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    const std::string device = root + "/device.raw";
    const char* driver = getenv("SDL_AUDIODRIVER");
    const std::string oldDriver = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);

    // A tenth of a second at a constant level, and a second of a 440 Hz tune.
    WriteWav(root + "/click.wav", std::vector<int16_t>(4410, 3000));
    ASSERT_TRUE(fixtures::CopyTone(root + "/tune.ogg", {44100, 1, 44100, 440, 8000, "ogg"}));

    uintmax_t mutedAt = 0;
    {
        LumoAppBase app;
        app.mProductName = "AppSoundTest";
        app.SetCommandLine("game");
        app.Init();
        ASSERT_TRUE(app.mInitDone);
        SoundManager* sounds = app.GetSoundManager();
        ASSERT_NE(sounds, nullptr);
        ASSERT_TRUE(sounds->IsInitialized()) << "no audio device";
        const int click = sounds->LoadSoundByName(root + "/click");
        ASSERT_GE(click, 0);

        // The effect, panned full left, at the default effect level 0.85.
        app.PlaySoundByIdPanned(click, -10000);
        WaitForOutput(device, 4410 * kFrameBytes + kSlackBytes);
        // Played again while muted: silent.
        app.MuteAll(false);
        app.PlaySoundByIdPanned(click, -10000);
        WaitForOutput(device, 4410 * kFrameBytes + kSlackBytes);
        app.UnmuteAll(false);

        // The tune fades in over the fixed updates, then plays at the music level 0.85.
        auto* music = dynamic_cast<BassMusicInterface*>(app.GetMusicInterface());
        ASSERT_NE(music, nullptr);
        ASSERT_TRUE(music->LoadSong(0, root + "/tune.ogg"));
        music->FadeInSong(0, -1, 0.3, false);
        for (int i = 0; i < 4; ++i)
            app.UpdateTick();
        EXPECT_EQ(music->FindSong(0)->volume, 1.0);
        EXPECT_EQ(music->FindSong(0)->fadeStep, 0.0);
        WaitForOutput(device, 22050 * kFrameBytes);

        // Muting silences the tune from here on.
        app.MuteAll(true);
        mutedAt = FileSize(device);
        WaitForOutput(device, 8820 * kFrameBytes + kSlackBytes);
        EXPECT_TRUE(music->IsSongPlaying(0));
    }
    // Later tests in this process open the device they were given.
    if (oldDriver.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(device, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(raw.size() / 2);
    std::memcpy(out.data(), raw.data(), out.size() * 2);
    // (log10(9 x 0.85 + 1) - 1) x 2333 = -146: gain 65536 x 10^(-0.073) = 55396, and
    // 3000 x 55396 >> 16 = 2535 on the left only. The muted play adds nothing.
    size_t clickFrames = 0;
    int tunePeak = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        if (out[i] == 2535 && out[i + 1] == 0)
            ++clickFrames;
        tunePeak = std::max(tunePeak, std::abs(int(out[i + 1])));
    }
    EXPECT_EQ(clickFrames, 4410u);
    EXPECT_NEAR(tunePeak, 8000 * 85 / 100, 600);  // the mono tune on both sides
    const size_t silentFrom = size_t(mutedAt + kSlackBytes) / 2;
    ASSERT_LT(silentFrom, out.size());
    EXPECT_TRUE(std::all_of(out.begin() + ptrdiff_t(silentFrom), out.end(), [](int16_t v) { return v == 0; }));
}

TEST(AppSound, MusicPlayerFollowsTheSoundSettings)
{
    enum Kind { Silent, Bass, FMod };
    const struct { bool noSound, useFmod; Kind kind; } cases[] = {
        {false, false, Bass}, {false, true, FMod}, {true, false, Silent}, {true, true, Silent},
    };
    for (const auto& c : cases) {
        LumoAppBase app;
        app.mNoSound = c.noSound;
        app.mUseFmod = c.useFmod;
        const std::unique_ptr<MusicInterface> music(app.MakeMusicPlayer());
        const Kind kind = dynamic_cast<BassMusicInterface*>(music.get())   ? Bass
                          : dynamic_cast<FModMusicInterface*>(music.get()) ? FMod
                                                                           : Silent;
        EXPECT_EQ(kind, c.kind) << c.noSound << c.useFmod;
    }
}
