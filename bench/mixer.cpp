// Mixing cost: 32 voices of assorted formats and rates plus two streamed Ogg tunes,
// rendered one second of audio per iteration; and the soft knee that the mix ends in, alone.
#include "platform/Mixer.h"
#include "platform/MusicChannel.h"
#include "../tests/support/SoundFixtures.h"

#include <benchmark/benchmark.h>

#include "Minimum.h"

#include <sys/stat.h>

static void BM_Mix32VoicesAnd2Streams(benchmark::State& state)
{
    auto mixer = plat::Mixer::CreateOffline();
    std::vector<std::unique_ptr<plat::Voice>> voices;
    for (int i = 0; i < 32; ++i) {
        const uint16_t channels = uint16_t(1 + i % 2);
        const uint16_t bits = i % 4 < 2 ? 16 : 8;
        const uint32_t rate = i % 3 == 0 ? 22050 : 44100;
        auto buffer = std::make_shared<plat::SoundBuffer>(plat::SoundFormat{channels, bits, rate},
                                                          size_t(rate) * channels * bits / 8);
        for (size_t b = 0; b < buffer->Size(); ++b)
            buffer->Data()[b] = uint8_t(b * 37 + i);
        auto voice = mixer->CreateVoice(buffer);
        voice->SetVolume(-100 * i);
        voice->SetPan(300 * i - 5000);
        voice->SetFrequency(rate + 1000 * uint32_t(i % 5));
        voice->Play(true);
        voices.push_back(std::move(voice));
    }
    const std::string dir = "/tmp/bench_mixer";
    mkdir(dir.c_str(), 0777);
    std::vector<std::unique_ptr<plat::MusicChannel>> streams;
    for (int i = 0; i < 2; ++i) {
        const std::string path = dir + "/tune" + std::to_string(i) + ".ogg";
        if (!fixtures::CopyTone(path, {44100 * 2, 2, 44100, 220 * (i + 1), 8000, "ogg"})) {
            state.SkipWithError("cannot copy the Ogg fixture");
            return;
        }
        auto stream = plat::OpenOggStream(mixer, path);
        if (!stream) {
            state.SkipWithError("cannot open the Ogg fixture");
            return;
        }
        stream->SetLoop(true);
        stream->SetVolume(80);
        stream->Play(true);
        streams.push_back(std::move(stream));
    }
    std::vector<int16_t> out(1024 * 2);
    for (auto _ : state) {
        for (size_t done = 0; done < plat::kMixRate; done += 1024)
            mixer->Render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Mix32VoicesAnd2Streams)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Minimum);

// The soft knee alone over a second of stereo mix lying wholly past it, the case where every
// sample is bent: its cost beside the whole mix's above.
static void BM_SoftKneeOverALoudSecond(benchmark::State& state)
{
    std::vector<int32_t> mix(size_t(plat::kMixRate) * 2);
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = int32_t(30000 + i * 7919 % 100000) * (i % 2 ? 1 : -1);
    std::vector<int16_t> out(mix.size());
    for (auto _ : state) {
        for (size_t i = 0; i < mix.size(); ++i)
            out[i] = int16_t(plat::SoftKnee(mix[i]));
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SoftKneeOverALoudSecond)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Minimum);
