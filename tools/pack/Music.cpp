/*
 * Synthesises the looping background tracks and writes them as Ogg Vorbis files. MakeMusic holds
 * the tune table and passes each entry to Compose, which renders it bar by bar into a left and a
 * right sample buffer. Compose picks its notes as scale degrees relative to the bar's chord, and
 * Degree turns those into frequencies. The tune's Number ties the parts together: it seeds the
 * random choices, names the file and is what the returned MusicSet lists.
 */
#include "Sounds.h"
#include "Synth.h"
#include <algorithm>
#include <cmath>

namespace Morvek::Pack {

namespace {
using S = Synth;

struct Tune {
    uint16_t Number;
    float Root;             // Hz of the key's tonic
    std::vector<int> Scale; // semitones of the mode
    std::vector<int> Chords;// scale degrees of the progression, one per bar
    float Bpm;
    int Bars;
    bool Drums;
    float Brightness;       // pad cutoff factor
};

// Degrees may run past the scale on either side, because o is the floor of degree / n and d is
// what remains. With seven notes, degree 8 gives o 1 and d 1, while degree -1 gives o -1 and d 6,
// the top note of the octave below.
float Degree(const Tune& t, int degree, int octave = 0) {
    int n = int(t.Scale.size());
    int o = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
    int d = degree - o * n;
    return t.Root * std::pow(2.0f, (t.Scale[d] + 12 * (o + octave)) / 12.0f);
}

void Compose(const Tune& t, bool small, Samples& left, Samples& right) {
    int bars = small ? 2 : t.Bars;
    float beat = 60.0f / t.Bpm;
    // Bars have four beats throughout. At 84 BPM a beat lasts about 0.714 s, so 8 bars make a loop
    // of about 22.9 s.
    size_t total = Synth::Len(bars * 4 * beat);
    left.assign(total, 0.0f);
    right.assign(total, 0.0f);
    Rng r(t.Number * 977u);
    for (int bar = 0; bar < bars; ++bar) {
        // The progression repeats when there are more bars than chords: with four chords, bar 5
        // plays Chords[1].
        int chord = t.Chords[bar % t.Chords.size()];
        size_t at = Synth::Len(bar * 4 * beat);
        // Pad: the chord's three notes, slow swell.
        for (int k = 0; k < 3; ++k) {
            // Degrees 0, 2 and 4 above the chord's own stack up a triad. Each note lasts 0.3 s
            // longer than the bar, so it overlaps the next chord.
            Samples p = S::Saw(4 * beat + 0.3f, Degree(t, chord + 2 * k, -1));
            S::LowPass(p, 700 * t.Brightness);
            S::Adsr(p, 0.8f * beat, beat, 0.7f, 1.2f * beat);
            // The middle note leans right and the outer two lean left, which spreads the pad
            // across the stereo field.
            S::MixInto(left, p, at, k == 1 ? 0.05f : 0.08f);
            S::MixInto(right, p, at, k == 1 ? 0.08f : 0.05f);
        }
        // Bass on beats 1 and 3.
        for (int b : {0, 2}) {
            Samples bass = S::Sine(1.6f * beat, Degree(t, chord, -2));
            S::Decay(bass, 0.01f, 0.5f * beat);
            S::MixInto(left, bass, at + Synth::Len(b * beat), 0.22f);
            S::MixInto(right, bass, at + Synth::Len(b * beat), 0.22f);
        }
        // Lute: eighth-note arpeggio over the chord with a little melodic wandering.
        for (int e = 0; e < 8; ++e) {
            // Every draw from r shifts the ones after it, so adding, removing or moving a draw
            // changes the rest of the tune.
            if (r.Chance(0.18f)) continue;
            // Steps run 0, 2, 4, 4 in each half bar, so the fourth note repeats the chord's top
            // note.
            int step = (e % 4 == 3) ? 4 : (e % 4) * 2;
            int deg = chord + step + (r.Chance(0.2f) ? 1 : 0);
            Samples pl = S::Pluck(1.4f * beat, Degree(t, deg, 1), r.Next(), 0.994f);
            S::LowPass(pl, 3000);
            size_t pos = at + Synth::Len(e * beat / 2);
            S::MixInto(left, pl, pos, 0.16f);
            S::MixInto(right, pl, pos, 0.09f);
        }
        // A high melody note on some bars.
        if (bar % 2 == 1) {
            Samples m = S::Pluck(2.5f * beat, Degree(t, chord + 4 + r.Int(0, 2), 2), r.Next(), 0.997f);
            S::MixInto(left, m, at + Synth::Len(2 * beat), 0.07f);
            S::MixInto(right, m, at + Synth::Len(2 * beat), 0.12f);
        }
        if (t.Drums) {
            for (int b = 0; b < 4; ++b) {
                // Beats 0 and 2 get a low, louder hit, beats 1 and 3 a higher, softer one. The
                // short noise burst mixed in gives the attack.
                Samples d = S::Sine(0.3f, b % 2 ? 140.0f : 95.0f, 55);
                S::Decay(d, 0.002f, 0.07f);
                Samples n = S::Noise(0.1f, r.Next());
                S::LowPass(n, 1800);
                S::Decay(n, 0.001f, 0.02f);
                S::MixInto(d, n, 0, 0.4f);
                size_t pos = at + Synth::Len(b * beat);
                S::MixInto(left, d, pos, b % 2 ? 0.18f : 0.3f);
                S::MixInto(right, d, pos, b % 2 ? 0.18f : 0.3f);
            }
        }
    }
    // Tails that ran past the end wrap to the head, so the loop is seamless.
    for (Samples* ch : {&left, &right}) {
        // The longest overhang is a lute note starting at beat 3.5 and lasting 1.4 beats, so a
        // tail stays under one beat and i - total stays well inside the buffer.
        for (size_t i = total; i < ch->size(); ++i) (*ch)[i - total] += (*ch)[i];
        ch->resize(total);
        // Levels are set after the fold, because the added tails can raise the peaks at the head.
        S::Normalize(*ch, 0.7f);
    }
}
}

MusicSet MakeMusic(PackOut& out) {
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> aeolian = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> mixolydian = {0, 2, 4, 5, 7, 9, 10};
    const std::vector<int> phrygian = {0, 1, 3, 5, 7, 8, 10};
    std::vector<Tune> tunes = {
        {6, 146.83f, dorian, {0, 5, 2, 6}, 84, 8, false, 1.0f},      // login: D dorian, calm
        {1, 196.0f, mixolydian, {0, 6, 3, 0}, 104, 8, true, 1.3f},   // town: G mixolydian, lively
        {2, 164.81f, aeolian, {0, 3, 5, 4}, 92, 8, false, 1.1f},     // fields: E minor
        {3, 130.81f, phrygian, {0, 1, 0, 6}, 70, 8, true, 0.6f},     // dungeon: C phrygian, dark
    };
    // The small variant keeps only the first entry, so the login tune must stay first: Login below
    // names its number in both variants.
    if (out.Small()) tunes.resize(1);
    MusicSet set;
    for (const Tune& t : tunes) {
        Samples l, r;
        Compose(t, out.Small(), l, r);
        out.WriteBytes("assets/music/" + std::to_string(t.Number) + ".ogg", Synth::Vorbis(l, r, 0.2f));
        set.Tracks.push_back(t.Number);
    }
    set.Login = 6;
    return set;
}

}
