/*
 * Mixes voices into a float buffer and writes the result as 16-bit samples, a WAV file or an Ogg
 * Vorbis stream. A Synth owns the mix and one random state, which repeat jitter and noise both
 * draw from. The same Add calls in the same order therefore give the same bytes. Samples is read
 * once all voices are in.
 */
#include "Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace contentgen {

namespace {

// xorshift32: the same sequence on every machine.
uint32_t NextRandom(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Keeps the top 24 bits, which a float holds exactly, giving a value in [0, 1).
float RandomUnit(uint32_t& state) { return float(NextRandom(state) >> 8) / float(1u << 24); }

void PutLE(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

}  // namespace

// The mix starts silent and its length never changes. For example, 0.06 s at 22050 Hz is 1323
// samples.
Synth::Synth(int rate, float seconds) : mRate(rate), mMix(size_t(seconds * float(rate)), 0.0f) {}

void Synth::Add(const Voice& voice)
{
    for (int i = 0; i < voice.repeats; ++i) {
        // The first repeat is on time. Later ones shift by up to a third of the spacing either
        // way, so every = 0.06 gives ±0.0198 s.
        const float jitter = i == 0 ? 0.0f : (RandomUnit(mNoise) - 0.5f) * voice.every * 0.66f;
        AddOnce(voice, voice.start + float(i) * voice.every + jitter);
    }
}

void Synth::AddOnce(const Voice& voice, float start)
{
    const int first = std::max(0, int(start * float(mRate)));
    const int count = int(voice.length * float(mRate));
    const int fade = std::max(1, mRate / 200);  // 5 ms at the end, so no voice clicks
    double phase = 0.0;
    float low = 0.0f;
    // Stops at the end of the buffer, so a voice running past it is truncated.
    for (int i = 0; i < count && size_t(first + i) < mMix.size(); ++i) {
        const float t = float(i) / float(mRate);
        const float along = float(i) / float(count);
        // Exponential sweep, so the pitch moves evenly. From 2400 to 300 Hz it is at 2400 ×
        // (1/8)^0.5 ≈ 849 Hz halfway.
        const float hz = voice.startHz * std::pow(voice.endHz / voice.startHz, along);
        phase += double(hz) / mRate;
        // The phase accumulates in double and wraps to [0, 1), so a sweeping pitch stays
        // continuous.
        phase -= std::floor(phase);
        float sample = 0.0f;
        switch (voice.wave) {
        case Waveform::Sine: sample = float(std::sin(2.0 * std::numbers::pi * phase)); break;
        case Waveform::Square: sample = phase < 0.5 ? 0.6f : -0.6f; break;
        case Waveform::Saw: sample = float(phase) * 1.2f - 0.6f; break;
        case Waveform::Triangle: sample = float(4.0 * std::abs(phase - 0.5) - 1.0); break;
        case Waveform::Noise: {
            // White noise through a one-pole low-pass at the swept cut-off.
            const float k = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * hz / float(mRate));
            low += k * ((RandomUnit(mNoise) * 2.0f - 1.0f) - low);
            // k falls with the cut-off, and so does the filtered level; 1/√k restores that level,
            // capped at 4. At 900 Hz, k ≈ 0.226 gives 2.1. At 80 Hz, k ≈ 0.022 would give 6.7 and
            // hits the cap.
            sample = low * std::min(4.0f, 1.0f / std::sqrt(k));
            break;
        }
        }
        // Linear rise over the attack, then an exponential fall with decay as its time constant.
        // With attack 0 the first branch never runs, so there is no division by zero.
        float envelope = t < voice.attack ? t / voice.attack : std::exp(-(t - voice.attack) / voice.decay);
        // At 22050 Hz the fade covers the last 110 samples, ending at 1/110 on the final one.
        if (count - i < fade) envelope *= float(count - i) / float(fade);
        mMix[size_t(first + i)] += sample * envelope * voice.gain;
    }
}

std::vector<int16_t> Synth::Samples(float peak) const
{
    float loudest = 0.0f;
    for (float v : mMix) loudest = std::max(loudest, std::abs(v));
    // Only scales down: a mix quieter than peak keeps its level.
    const float scale = loudest > peak ? peak / loudest : 1.0f;
    std::vector<int16_t> out(mMix.size());
    // Full scale maps to 32000, so a peak of 0.25 gives at most ±8000.
    for (size_t i = 0; i < mMix.size(); ++i)
        out[i] = int16_t(std::lround(std::clamp(mMix[i] * scale, -1.0f, 1.0f) * 32000.0f));
    return out;
}

std::string WaveFile(const std::vector<int16_t>& samples, int rate)
{
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts the 36 header bytes after this field plus the data. For example, 1323
    // samples give 2646 + 36 = 2682.
    PutLE(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, uint32_t(rate), 4);
    PutLE(out, uint32_t(rate) * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataSize, 4);
    for (int16_t s : samples) PutLE(out, uint16_t(s), 2);
    return out;
}

std::string OggVorbisFile(const std::vector<int16_t>& samples, int rate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure only info has been set up, so only info is cleared before throwing.
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refused its settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x546F7276);  // a fixed serial number keeps the bytes stable

    std::string out;
    ogg_page page;
    auto appendPage = [&out, &page] {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };

    ogg_packet header, commentHeader, codeHeader;
    // The three header packets are flushed to their own pages before any audio is written.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) appendPage();

    constexpr size_t kChunk = 4096;
    // Runs one extra pass with n = 0. That pass tells the encoder the stream has ended and drains
    // its last blocks. Empty input goes straight to that pass.
    for (size_t done = 0; done <= samples.size();) {
        const size_t n = std::min(kChunk, samples.size() - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = float(samples[done + i]) / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, int(n));  // 0 marks the end of the stream
        done += n;
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage();
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage();

    // Cleared in reverse order of setup, with info last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace contentgen
