#include "SoundArt.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace contentgen {

namespace {

constexpr int kRate = 22050;

void PutLE(std::string& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

// 16-bit mono PCM in a RIFF WAVE file.
std::string Wave(const std::vector<int16_t>& samples)
{
    const uint32_t dataSize = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    PutLE(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);  // PCM
    PutLE(out, 1, 2);  // mono
    PutLE(out, kRate, 4);
    PutLE(out, kRate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, dataSize, 4);
    for (int16_t s : samples) PutLE(out, uint16_t(s), 2);
    return out;
}

}  // namespace

std::string SoundExtension(const std::string&) { return ".wav"; }

std::string SynthesizeSound(const std::string& id)
{
    // A short fading tone whose pitch follows the id, so the sounds can be told apart.
    uint32_t sum = 0;
    for (unsigned char c : id) sum = sum * 31 + c;
    const double frequency = 220.0 + double(sum % 660);
    const int count = kRate / 5;
    std::vector<int16_t> samples(size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        const double fade = 1.0 - double(i) / count;
        samples[size_t(i)] =
            int16_t(std::lround(12000.0 * fade * std::sin(2.0 * M_PI * frequency * i / kRate)));
    }
    return Wave(samples);
}

}  // namespace contentgen
