#pragma once
// A small additive/subtractive synthesizer: the pack's sound effects and music are made from it.
#include "Rng.h"
#include <cstdint>
#include <vector>

namespace Morvek::Pack {

using Samples = std::vector<float>;   // mono, -1..1

class Synth {
public:
    static constexpr int Rate = 22050;   // samples per second of every generated sound

    static size_t Len(float seconds) { return static_cast<size_t>(seconds * Rate); }

    // Oscillators with a frequency sweep from f0 to f1 (exponential) over the length.
    static Samples Sine(float seconds, float f0, float f1 = 0);
    static Samples Square(float seconds, float f0, float f1 = 0, float duty = 0.5f);
    static Samples Saw(float seconds, float f0, float f1 = 0);
    static Samples Noise(float seconds, uint32_t seed);
    // A plucked string (Karplus-Strong): lutes and harps of the music.
    static Samples Pluck(float seconds, float freq, uint32_t seed, float damping = 0.996f);

    // Envelopes, applied in place.
    static void Decay(Samples& s, float attackSec, float tau);              // fast attack, exponential decay
    static void Adsr(Samples& s, float a, float d, float sustain, float r); // r: release at the end
    static void FadeEdges(Samples& s, float seconds);

    // Filters, in place.
    static void LowPass(Samples& s, float cutoff);
    static void HighPass(Samples& s, float cutoff);
    static void BandPass(Samples& s, float centre, float q);
    static void Gain(Samples& s, float g);

    // Adds b into a from sample offset `at` (growing a as needed).
    static void MixInto(Samples& a, const Samples& b, size_t at = 0, float gain = 1.0f);
    // Crossfades the tail into the head so the sound loops without a click.
    static void MakeLoop(Samples& s, float crossfadeSec);
    // Scales the peak to `peak`.
    static void Normalize(Samples& s, float peak = 0.85f);

    // 16-bit PCM WAV file bytes (mono, or interleaved stereo when channels is 2).
    static std::vector<uint8_t> Wav(const Samples& s, int channels = 1);
    // Ogg Vorbis file bytes of interleaved stereo at Rate, fixed stream serial so output is deterministic.
    static std::vector<uint8_t> Vorbis(const Samples& left, const Samples& right, float quality);
};

}
