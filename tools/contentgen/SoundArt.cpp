/*
 * Turns sound ids into file bytes and renders the three tunes. An effect is a recipe of voices
 * found by id. The voices are mixed by a Synth as long as the recipe, scaled to kEffectPeak and
 * written as WAV or Ogg Vorbis. An unknown id throws from RecipeFor, so SoundExtension and
 * SynthesizeSound fail alike. A tune is built note by note from a chord per bar, a bass line and a
 * melody string, rendered into one Synth, scaled to kMusicPeak and encoded as Ogg Vorbis.
 */
#include "SoundArt.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "Synth.h"

namespace contentgen {

namespace {

using W = Waveform;

// Samples per second for every effect. A recipe's seconds times this gives its buffer length, so
// 0.06 s is 1323 samples.
constexpr int kEffectRate = 22050;
// The loudest an effect may peak, as a fraction of full scale: a busy board plays a dozen
// at once, and their sum must still fit.
constexpr float kEffectPeak = 0.25f;
// The tunes play under the effects, at about their loudness.
constexpr float kMusicPeak = 0.3f;
// Passed both to the tune's Synth and to its encoder, so the two agree.
constexpr int kMusicRate = 22050;

// One effect. Its seconds fix the buffer length, and any voice still sounding past that point is
// cut off there.
struct SoundRecipe {
    std::string_view id;
    bool ogg;  // the longer sounds are Ogg Vorbis, the short ones plain WAV
    // Must cover the last repeat. FIREWORK's fourteen crackles start at 0.6 s, one every 0.06 s,
    // so the last starts at 1.38 s and ends at 1.41 s, inside its 1.5 s.
    float seconds;
    // Added in this order. The order matters because repeat jitter and noise both draw from the
    // Synth's one random state.
    std::vector<Voice> voices;
};

// Noise through a falling cut-off is an explosion, a rising sine a whistle, square steps a
// fanfare: enough to tell every sound apart by ear.
const std::vector<SoundRecipe>& Recipes()
{
    // A function-local static, built on the first call and then shared by every lookup.
    static const std::vector<SoundRecipe> recipes = {
        {"APPLAUSE_SND", true, 2.2f,
         {{.wave = W::Noise, .startHz = 3500, .endHz = 2500, .length = 0.05f, .attack = 0.002f,
           .decay = 0.015f, .gain = 0.5f, .repeats = 34, .every = 0.06f}}},
        {"CAMPAIGN_SND", true, 1.4f,
         {{.wave = W::Square, .startHz = 392, .endHz = 392, .start = 0.0f, .length = 0.2f, .decay = 0.3f, .gain = 0.25f},
          {.wave = W::Square, .startHz = 523, .endHz = 523, .start = 0.2f, .length = 0.2f, .decay = 0.3f, .gain = 0.25f},
          {.wave = W::Square, .startHz = 659, .endHz = 659, .start = 0.4f, .length = 0.2f, .decay = 0.3f, .gain = 0.25f},
          {.wave = W::Square, .startHz = 784, .endHz = 784, .start = 0.6f, .length = 0.8f, .decay = 0.5f, .gain = 0.25f}}},
        {"CHECKBOX_SND", false, 0.06f,
         {{.wave = W::Sine, .startHz = 1400, .endHz = 900, .length = 0.05f, .decay = 0.02f, .gain = 0.6f}}},
        {"CREDITS_SND", true, 1.6f,
         {{.wave = W::Sine, .startHz = 660, .endHz = 660, .length = 1.6f, .decay = 0.6f, .gain = 0.3f},
          {.wave = W::Sine, .startHz = 880, .endHz = 880, .start = 0.15f, .length = 1.45f, .decay = 0.6f, .gain = 0.25f},
          {.wave = W::Sine, .startHz = 1320, .endHz = 1320, .start = 0.3f, .length = 1.3f, .decay = 0.6f, .gain = 0.2f}}},
        {"DLG_BTN_SND", false, 0.08f,
         {{.wave = W::Square, .startHz = 900, .endHz = 600, .length = 0.07f, .decay = 0.03f, .gain = 0.4f}}},
        {"EXPLOSION_DRY_BIG_SND", false, 1.6f,
         {{.wave = W::Noise, .startHz = 900, .endHz = 80, .length = 1.6f, .attack = 0.003f, .decay = 0.5f, .gain = 0.9f},
          {.wave = W::Sine, .startHz = 70, .endHz = 30, .length = 0.8f, .decay = 0.3f, .gain = 0.6f}}},
        {"EXPLOSION_DRY_MEDIUM_SND", false, 1.0f,
         {{.wave = W::Noise, .startHz = 1300, .endHz = 150, .length = 1.0f, .attack = 0.003f, .decay = 0.3f, .gain = 0.8f},
          {.wave = W::Sine, .startHz = 90, .endHz = 45, .length = 0.5f, .decay = 0.2f, .gain = 0.4f}}},
        {"EXPLOSION_DRY_SMALL_SND", false, 0.6f,
         {{.wave = W::Noise, .startHz = 2200, .endHz = 300, .length = 0.6f, .attack = 0.002f, .decay = 0.15f, .gain = 0.7f}}},
        {"EXPLOSION_WET_1_SND", true, 1.8f,
         {{.wave = W::Noise, .startHz = 700, .endHz = 90, .length = 1.2f, .attack = 0.004f, .decay = 0.4f, .gain = 0.8f},
          {.wave = W::Noise, .startHz = 4000, .endHz = 1200, .start = 0.15f, .length = 1.6f, .attack = 0.05f, .decay = 0.5f, .gain = 0.35f}}},
        {"EXPLOSION_WET_2_SND", true, 2.0f,
         {{.wave = W::Noise, .startHz = 500, .endHz = 70, .length = 1.4f, .attack = 0.004f, .decay = 0.5f, .gain = 0.8f},
          {.wave = W::Noise, .startHz = 3000, .endHz = 900, .start = 0.25f, .length = 1.7f, .attack = 0.08f, .decay = 0.6f, .gain = 0.35f},
          {.wave = W::Sine, .startHz = 60, .endHz = 35, .length = 0.6f, .decay = 0.25f, .gain = 0.4f}}},
        {"FIREWORK_SND", false, 1.5f,
         {{.wave = W::Sine, .startHz = 700, .endHz = 2200, .length = 0.6f, .attack = 0.05f, .decay = 2.0f, .gain = 0.3f},
          {.wave = W::Noise, .startHz = 6000, .endHz = 2000, .start = 0.6f, .length = 0.03f, .attack = 0.001f, .decay = 0.01f, .gain = 0.6f, .repeats = 14, .every = 0.06f}}},
        {"FX_VOL_SND", false, 0.2f,
         {{.wave = W::Sine, .startHz = 1000, .endHz = 1000, .length = 0.18f, .decay = 0.3f, .gain = 0.5f}}},
        {"GOOD_LOOK_SND", true, 1.0f,
         {{.wave = W::Triangle, .startHz = 523, .endHz = 523, .length = 0.15f, .decay = 0.2f, .gain = 0.4f},
          {.wave = W::Triangle, .startHz = 659, .endHz = 659, .start = 0.12f, .length = 0.15f, .decay = 0.2f, .gain = 0.4f},
          {.wave = W::Triangle, .startHz = 784, .endHz = 784, .start = 0.24f, .length = 0.15f, .decay = 0.2f, .gain = 0.4f},
          {.wave = W::Triangle, .startHz = 1047, .endHz = 1047, .start = 0.36f, .length = 0.6f, .decay = 0.3f, .gain = 0.4f}}},
        {"HIGH_SCORES_SND", true, 2.0f,
         {{.wave = W::Square, .startHz = 523, .endHz = 523, .length = 0.3f, .decay = 0.4f, .gain = 0.2f},
          {.wave = W::Square, .startHz = 523, .endHz = 523, .start = 0.35f, .length = 0.15f, .decay = 0.4f, .gain = 0.2f},
          {.wave = W::Square, .startHz = 659, .endHz = 659, .start = 0.5f, .length = 0.3f, .decay = 0.4f, .gain = 0.2f},
          {.wave = W::Square, .startHz = 784, .endHz = 784, .start = 0.85f, .length = 1.1f, .decay = 0.6f, .gain = 0.2f},
          {.wave = W::Sine, .startHz = 392, .endHz = 392, .start = 0.85f, .length = 1.1f, .decay = 0.6f, .gain = 0.25f}}},
        {"LASER_DOUBLE_SND", false, 0.45f,
         {{.wave = W::Saw, .startHz = 2400, .endHz = 300, .length = 0.2f, .decay = 0.15f, .gain = 0.35f, .repeats = 2, .every = 0.2f}}},
        {"LASER_SINGLE_SND", false, 0.25f,
         {{.wave = W::Saw, .startHz = 2000, .endHz = 250, .length = 0.24f, .decay = 0.15f, .gain = 0.4f}}},
        {"MENU_BTN_SND", false, 0.1f,
         {{.wave = W::Sine, .startHz = 700, .endHz = 1100, .length = 0.09f, .decay = 0.05f, .gain = 0.5f}}},
        {"MISSION_FAILED_SND", true, 1.8f,
         {{.wave = W::Square, .startHz = 392, .endHz = 392, .length = 0.35f, .decay = 0.4f, .gain = 0.25f},
          {.wave = W::Square, .startHz = 330, .endHz = 330, .start = 0.4f, .length = 0.35f, .decay = 0.4f, .gain = 0.25f},
          {.wave = W::Square, .startHz = 262, .endHz = 247, .start = 0.8f, .length = 1.0f, .decay = 0.6f, .gain = 0.25f}}},
        {"OPTIONS_DLG_SND", false, 0.25f,
         {{.wave = W::Sine, .startHz = 600, .endHz = 600, .length = 0.1f, .decay = 0.08f, .gain = 0.5f},
          {.wave = W::Sine, .startHz = 900, .endHz = 900, .start = 0.11f, .length = 0.12f, .decay = 0.08f, .gain = 0.5f}}},
        {"QUIT_SND", false, 0.5f,
         {{.wave = W::Triangle, .startHz = 800, .endHz = 180, .length = 0.5f, .decay = 0.3f, .gain = 0.5f}}},
        {"START_GAME_SND", true, 1.2f,
         {{.wave = W::Square, .startHz = 220, .endHz = 220, .length = 1.1f, .attack = 0.05f, .decay = 0.8f, .gain = 0.2f},
          {.wave = W::Square, .startHz = 330, .endHz = 330, .length = 1.1f, .attack = 0.05f, .decay = 0.8f, .gain = 0.15f},
          {.wave = W::Sine, .startHz = 110, .endHz = 110, .length = 1.1f, .attack = 0.05f, .decay = 0.8f, .gain = 0.3f}}},
        {"TORPEDO_LAUNCH_SND", false, 0.8f,
         {{.wave = W::Noise, .startHz = 1800, .endHz = 400, .length = 0.8f, .attack = 0.02f, .decay = 0.3f, .gain = 0.6f},
          {.wave = W::Sine, .startHz = 140, .endHz = 60, .length = 0.3f, .decay = 0.1f, .gain = 0.5f}}},
        {"TORPEDO_LOST_SND", false, 0.6f,
         {{.wave = W::Sine, .startHz = 500, .endHz = 150, .length = 0.12f, .decay = 0.08f, .gain = 0.4f, .repeats = 4, .every = 0.13f}}},
        {"WOW_SND", true, 1.0f,
         {{.wave = W::Triangle, .startHz = 300, .endHz = 650, .length = 0.45f, .attack = 0.03f, .decay = 1.0f, .gain = 0.45f},
          {.wave = W::Triangle, .startHz = 650, .endHz = 280, .start = 0.45f, .length = 0.55f, .decay = 0.4f, .gain = 0.45f}}},
    };
    return recipes;
}

// Linear search by id. With duplicate ids the first entry wins, and an id with no recipe throws
// runtime_error naming it.
const SoundRecipe& RecipeFor(const std::string& id)
{
    for (const SoundRecipe& recipe : Recipes())
        if (recipe.id == id) return recipe;
    throw std::runtime_error("no sound recipe for " + id);
}

// A tune: a chord per bar over a bass note, and a melody that walks the chord's tones.
struct Tune {
    // Where MusicFiles puts the rendered tune.
    std::string_view path;
    // Quarter notes per minute. An eighth lasts 30/bpm seconds, so at 96 an eighth is 0.3125 s and
    // a bar of eight is 2.5 s.
    int bpm;
    int rootMidi;             // the key's root, as a MIDI note number
    bool minor;
    // The bar's bass, chord and melody all follow from this one degree.
    std::array<int, 8> bars;  // scale degree (0-6) of each bar's chord
    std::string_view melody;  // per eighth note: '0'-'3' a chord tone (3 is the octave), '.' a rest
};

// Rendered in this order by MusicFiles. Root 60 is middle C, 57 the A below it and 62 the D above
// it.
const Tune kTunes[] = {
    {"music/MenuTune.ogg", 96, 60, false, {0, 5, 3, 4, 0, 5, 3, 4}, "0.1.2.1.3..2.1..0.2.1.0...1.2.3.2.1..."},
    {"music/GameTune.ogg", 132, 57, true, {0, 5, 2, 6, 0, 5, 3, 4}, "0101232101231210320120132301210.0.2.3."},
    {"music/QuickGameTune.ogg", 150, 62, false, {0, 3, 4, 0, 5, 3, 4, 4}, "02130213.3.2.1020312.0312.3.2.1.0.1.2."},
};

// Equal temperament with note 69 at 440 Hz. For example, note 45 gives 440 × 2^(−24/12) = 110 Hz.
float MidiHz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// The MIDI note of the scale degree (any integer, counting up through octaves).
int DegreeNote(const Tune& tune, int degree)
{
    // Semitones above the root for each of the seven degrees.
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* steps = tune.minor ? minor : major;
    // Floor division, because C++ division truncates toward zero. Degree 9 gives octave 1 and step
    // 2. Degree −1 gives (−7)/7 = −1 and step 6, the seventh below the root.
    const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    // The index is degree minus seven octaves, always 0 to 6.
    return tune.rootMidi + 12 * octave + steps[degree - 7 * octave];
}

// Lays every note of both passes into one Synth sized to exactly 16 bars, then encodes it. At 96
// bpm that is 40 s.
std::string RenderTune(const Tune& tune)
{
    constexpr int kPasses = 2;  // the eight bars twice, so the loop is long enough not to tire
    // A quarter lasts 60/bpm seconds, and an eighth is half of that.
    const float eighth = 30.0f / float(tune.bpm);
    const float bar = 8 * eighth;
    // The buffer is bars × passes bars long. A note whose tail runs past the end is cut there.
    Synth synth(kMusicRate, bar * float(tune.bars.size() * kPasses));
    // Counts eighths across all bars and both passes, without restarting per bar, and is used to
    // index the melody.
    size_t step = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (size_t b = 0; b < tune.bars.size(); ++b) {
            // Absolute start of this bar: its index over both passes times the bar length.
            const float barStart = bar * float(pass * int(tune.bars.size()) + int(b));
            // The bass sits 24 semitones below the degree's note. So MenuTune's degree 5 (note 69,
            // 440 Hz) plays a bass of note 45 at 110 Hz.
            const int degree = tune.bars[b];
            // Bass on beats one and three, a soft chord held over the bar.
            for (int half = 0; half < 2; ++half)
                synth.Add({.wave = W::Triangle, .startHz = MidiHz(DegreeNote(tune, degree) - 24),
                           .endHz = MidiHz(DegreeNote(tune, degree) - 24),
                           .start = barStart + float(half) * 4 * eighth, .length = 4 * eighth,
                           .attack = 0.01f, .decay = 0.6f, .gain = 0.35f});
            // A triad from degrees d, d+2 and d+4, one octave down. In a minor key at degree 0,
            // that stacks the root, the minor third and the fifth.
            for (int tone = 0; tone < 3; ++tone) {
                const float hz = MidiHz(DegreeNote(tune, degree + 2 * tone) - 12);
                synth.Add({.wave = W::Sine, .startHz = hz, .endHz = hz, .start = barStart,
                           .length = bar, .attack = 0.15f, .decay = 1.5f, .gain = 0.08f});
            }
            // step advances on rests too, so the melody stays in line with the eighths.
            for (int e = 0; e < 8; ++e, ++step) {
                // Each melody is 38 eighths, shorter than a pass of 64, so it wraps. The second
                // pass begins 64 mod 38 = 26 eighths into it.
                const char c = tune.melody[step % tune.melody.size()];
                if (c == '.') continue;
                const int tone = c - '0';
                // Digits 0, 1 and 2 pick degrees d, d+2 and d+4. Digit 3 picks d+7, the chord root
                // an octave up.
                const int note = tone == 3 ? DegreeNote(tune, degree + 7) : DegreeNote(tune, degree + 2 * tone);
                const float hz = MidiHz(note);
                // Each note rings for 1.5 eighths, so it overlaps the next one. It decays with one
                // eighth as its time constant.
                synth.Add({.wave = W::Square, .startHz = hz, .endHz = hz,
                           .start = barStart + float(e) * eighth, .length = eighth * 1.5f,
                           .attack = 0.005f, .decay = eighth, .gain = 0.12f});
                // Doubles the note an octave up, at half the square's gain and for one eighth
                // only.
                synth.Add({.wave = W::Sine, .startHz = hz * 2, .endHz = hz * 2,
                           .start = barStart + float(e) * eighth, .length = eighth,
                           .attack = 0.005f, .decay = eighth * 0.5f, .gain = 0.06f});
            }
        }
    }
    return OggVorbisFile(synth.Samples(kMusicPeak), kMusicRate, 0.2f);
}

}  // namespace

// Throws for an id without a recipe, just as SynthesizeSound does.
std::string SoundExtension(const std::string& id) { return RecipeFor(id).ogg ? ".ogg" : ".wav"; }

std::string SynthesizeSound(const std::string& id)
{
    const SoundRecipe& recipe = RecipeFor(id);
    Synth synth(kEffectRate, recipe.seconds);
    for (const Voice& voice : recipe.voices) synth.Add(voice);
    // Scaled down only if the mix peaks above kEffectPeak; quieter effects keep their level.
    const std::vector<int16_t> samples = synth.Samples(kEffectPeak);
    // Long sounds are encoded at Vorbis quality 0.3. Short ones are written as 16-bit mono PCM
    // WAV.
    return recipe.ogg ? OggVorbisFile(samples, kEffectRate, 0.3f) : WaveFile(samples, kEffectRate);
}

// Renders every tune again on each call; nothing is cached.
std::vector<LooseFile> MusicFiles()
{
    std::vector<LooseFile> files;
    for (const Tune& tune : kTunes) files.push_back({std::string(tune.path), RenderTune(tune)});
    return files;
}

}  // namespace contentgen
