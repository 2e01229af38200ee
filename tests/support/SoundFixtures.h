// Sound fixtures for tests. The compressed tones are written at build time by
// write_sound_fixtures (WriteSoundFixtures.cpp), which links the encoders: the reference Vorbis
// library exports decoder functions under the same names as the integer decoder that the
// program links, so it never enters a test program. Tests copy the tone files they need.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

// A sine wave of the given frequency and amplitude, interleaved when stereo (the right side
// at half the amplitude), encoded as Ogg Vorbis at quality 0.6 or MPEG-1 layer III at
// 128 kbit/s.
struct Tone {
    size_t frames;
    int channels;
    int rate;
    int hz;
    int amp;
    const char* format;  // "ogg" or "mp3"
};

// Every tone the tests use; the helper writes each one.
inline constexpr Tone kTones[] = {
    {22050, 2, 22050, 440, 12000, "ogg"},
    {4410, 2, 22050, 441, 10000, "ogg"},
    {2000, 1, 22050, 300, 8000, "ogg"},
    {500, 1, 22050, 300, 8000, "ogg"},
    {3000, 2, 22050, 300, 9000, "ogg"},
    {11025, 1, 22050, 440, 8000, "ogg"},
    {11025, 2, 22050, 440, 8000, "ogg"},
    {22050, 1, 44100, 440, 8000, "ogg"},
    {44100, 1, 44100, 440, 8000, "ogg"},
    {4410, 1, 44100, 440, 8000, "ogg"},
    {8820, 1, 44100, 220, 8000, "ogg"},
    {11025, 1, 44100, 441, 10000, "mp3"},
    {4000, 1, 44100, 441, 9000, "mp3"},
    {4410, 2, 44100, 441, 8000, "mp3"},
    // The mixing benchmark's two streams.
    {88200, 2, 44100, 220, 8000, "ogg"},
    {88200, 2, 44100, 440, 8000, "ogg"},
};

inline std::string ToneFileName(const Tone& t)
{
    return "tone-" + std::to_string(t.frames) + "x" + std::to_string(t.channels) + "-" +
           std::to_string(t.rate) + "-" + std::to_string(t.hz) + "hz-" + std::to_string(t.amp) +
           "." + t.format;
}

// Copies the tone's file to the path; false when the copy fails or the tone is not in kTones.
inline bool CopyTone(const std::string& path, const Tone& tone)
{
    std::error_code error;
    return std::filesystem::copy_file(std::string(TORVANEL_SOUND_FIXTURES) + "/" + ToneFileName(tone),
                                      path, std::filesystem::copy_options::overwrite_existing, error);
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A Protracker module of one pattern and one sample (a square wave) that plays one note
// on the first row and ends after the second row.
inline std::vector<uint8_t> TinyModule()
{
    std::vector<uint8_t> m(1084, 0);
    const char title[] = "tiny";
    std::copy(title, title + 4, m.begin());
    const int sampleWords = 32;
    uint8_t* s1 = &m[20];  // sample 1 header: name 22, length, finetune, volume, loop
    s1[22] = 0;
    s1[23] = sampleWords;
    s1[25] = 64;
    s1[28] = 0;
    s1[29] = sampleWords;  // loop the whole sample
    m[950] = 1;            // song length
    m[951] = 127;
    m[952] = 0;            // order 0: pattern 0
    m[1080] = 'M'; m[1081] = '.'; m[1082] = 'K'; m[1083] = '.';
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    // Row 0, channel 0: sample 1 at period 428.
    pattern[0] = 0x01;
    pattern[1] = 0xAC;
    pattern[2] = 0x10;
    // Row 1, channel 0: pattern break, which ends the one-order song.
    pattern[16 + 2] = 0x0D;
    m.insert(m.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < sampleWords * 2; ++i)
        m.push_back(i < sampleWords ? 0x60 : 0xA0);
    return m;
}

}  // namespace fixtures
