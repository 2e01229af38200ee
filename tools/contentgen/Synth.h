// Sound synthesis for the stand-in sounds and tunes: voices (a waveform with a pitch sweep
// and an envelope) mixed into mono samples, and the file encodings the game reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

// One voice. For noise the two frequencies are the cut-off of its low-pass filter.
struct Voice {
    Waveform wave = Waveform::Sine;
    float startHz = 440;
    float endHz = 440;   // swept exponentially over the voice's length
    float start = 0;     // seconds
    float length = 0.1f; // seconds
    float attack = 0.005f;
    float decay = 1.0f;  // time constant of the exponential fade, seconds
    float gain = 0.5f;
    int repeats = 1;     // played this many times...
    float every = 0;     // ...this many seconds apart, each start jittered by up to a third
};

class Synth {
public:
    Synth(int rate, float seconds);

    // Adds the voice (and its repeats) to the mix.
    void Add(const Voice& voice);
    int Rate() const { return mRate; }
    // The mix as 16-bit samples, clipped; a mix louder than `peak` (a fraction of full scale)
    // is scaled down to it first.
    std::vector<int16_t> Samples(float peak = 1.0f) const;

private:
    void AddOnce(const Voice& voice, float start);

    int mRate;
    std::vector<float> mMix;
    uint32_t mNoise = 0x2545F491u;  // the noise and jitter source: the same on every run
};

// A RIFF WAVE file of 16-bit mono PCM.
std::string WaveFile(const std::vector<int16_t>& samples, int rate);
// An Ogg Vorbis file of mono samples at the given encoder quality (-0.1 .. 1).
std::string OggVorbisFile(const std::vector<int16_t>& samples, int rate, float quality);

}  // namespace contentgen
