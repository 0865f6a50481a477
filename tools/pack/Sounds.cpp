/*
 * Synthesizes the game's sound effects, writes each one as a mono WAV and returns the table that
 * describes them. The recipe functions build layers from oscillators and noise, shape them in
 * place with filters and envelopes, and add them together with MixInto. MakeSounds ties recipes to
 * numbers and keys, then runs them one after another, levels the result and stores it. The recipes
 * for looping beds read the shared bedScale, so it has to be set before they run. Noise and random
 * choices come from fixed seeds, not from the clock.
 */
#include "Sounds.h"
#include "GfxIds.h"
#include "Synth.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace Morvek::Pack {

namespace {
using S = Synth;

// Length factor of the looping beds: the small test pack keeps them short.
float bedScale = 1.0f;
// Evaluated when a recipe runs, not when the table is built, so a change of bedScale reaches the
// beds. With the small pack's 0.2, Bed(4.5f) gives 0.9 s.
float Bed(float seconds) { return seconds * bedScale; }

Samples Click() {
    Samples a = S::Sine(0.05f, 1800, 900);
    S::Decay(a, 0.001f, 0.008f);
    Samples n = S::Noise(0.03f, 11);
    S::HighPass(n, 3000);
    S::Decay(n, 0.0005f, 0.004f);
    S::MixInto(a, n, 0, 0.4f);
    return a;
}
// tone scales the noise cutoff and the thud's pitch together: 0.85 gives a 765 Hz cutoff and a
// thud from 93.5 to 51 Hz. The late grit ends at 0.12 s, inside the 0.16 s of noise, so it doesn't
// lengthen the step.
Samples Step(uint32_t seed, float tone) {
    Samples n = S::Noise(0.16f, seed);
    S::LowPass(n, 900 * tone);
    S::Decay(n, 0.003f, 0.03f);
    Samples thud = S::Sine(0.12f, 110 * tone, 60 * tone);
    S::Decay(thud, 0.002f, 0.03f);
    S::MixInto(n, thud, 0, 0.8f);
    Samples grit = S::Noise(0.1f, seed + 7);
    S::BandPass(grit, 2500, 2);
    S::Decay(grit, 0.01f, 0.02f);
    S::MixInto(n, grit, Synth::Len(0.02f), 0.3f);
    return n;
}
Samples Sail() {
    Samples n = S::Noise(0.6f, 21);
    S::BandPass(n, 500, 0.8f);
    S::Adsr(n, 0.15f, 0.2f, 0.6f, 0.25f);
    Samples s = S::Noise(0.6f, 22);
    S::HighPass(s, 4000);
    S::Adsr(s, 0.2f, 0.1f, 0.3f, 0.3f);
    S::MixInto(n, s, 0, 0.2f);
    return n;
}
// pitch multiplies the whole sweep: 1.0 runs from 600 Hz to nearly 3000 Hz, 1.4 from 840 Hz to
// nearly 4200 Hz.
Samples Swing(uint32_t seed, float pitch) {
    Samples n = S::Noise(0.28f, seed);
    Samples out(n.size());
    // A band-pass sweeping upward: the whoosh of a blade.
    for (size_t i = 0; i < n.size(); i += 256) {
        // BandPass takes one fixed centre per call, so the sweep is made of 256-sample blocks of
        // about 12 ms, each filtered on its own copy. The min keeps the shorter last block inside
        // the buffer.
        Samples part(n.begin() + i, n.begin() + std::min(n.size(), i + 256));
        S::BandPass(part, (600 + 2400 * float(i) / n.size()) * pitch, 1.5f);
        for (size_t k = 0; k < part.size(); ++k) out[i + k] = part[k];
    }
    S::Adsr(out, 0.08f, 0.1f, 0.5f, 0.1f);
    return out;
}
// A heavier hit is lower and rings longer: weight divides the body's starting pitch and multiplies
// both decay times. Crit's 1.4 starts near 114 Hz instead of 160. Other recipes reuse this as
// their impact layer.
Samples Hit(uint32_t seed, float weight) {
    Samples n = S::Noise(0.25f, seed);
    S::LowPass(n, 1500);
    S::Decay(n, 0.001f, 0.04f * weight);
    Samples body = S::Sine(0.25f, 160 / weight, 50);
    S::Decay(body, 0.001f, 0.06f * weight);
    S::MixInto(n, body, 0, 1.0f);
    return n;
}
Samples Crit() {
    Samples s = Hit(41, 1.4f);
    Samples ring = S::Sine(0.6f, 2400, 2300);
    Samples ring2 = S::Sine(0.6f, 3170);
    // The two tones are joined before Decay so that they die away as one ring. At 0.6 s the ring
    // outlasts the 0.25 s hit, so the later MixInto extends the sound to 0.6 s.
    S::MixInto(ring, ring2, 0, 0.6f);
    S::Decay(ring, 0.001f, 0.12f);
    S::MixInto(s, ring, 0, 0.35f);
    return s;
}
Samples Arrow() {
    Samples t = S::Sine(0.15f, 300, 180);
    S::Decay(t, 0.001f, 0.03f);
    Samples w = S::Noise(0.3f, 51);
    S::BandPass(w, 1800, 3);
    S::Adsr(w, 0.01f, 0.05f, 0.4f, 0.2f);
    S::MixInto(t, w, Synth::Len(0.02f), 0.6f);
    return t;
}
Samples Fire() {
    Samples n = S::Noise(0.9f, 61);
    S::LowPass(n, 1200);
    Samples r = S::Saw(0.9f, 90, 40);
    S::LowPass(r, 400);
    S::MixInto(n, r, 0, 0.5f);
    S::Adsr(n, 0.05f, 0.2f, 0.6f, 0.5f);
    return n;
}
Samples Ice() {
    // Starts empty and grows with each MixInto. The tenth tone begins at 0.315 s and lasts 0.4 s,
    // which sets the total length of about 0.715 s.
    Samples out;
    Rng r(71);
    for (int i = 0; i < 10; ++i) {
        Samples t = S::Sine(0.4f, r.Range(2000, 4500));
        S::Decay(t, 0.001f, 0.06f);
        S::MixInto(out, t, Synth::Len(i * 0.035f), 0.4f);
    }
    Samples n = S::Noise(0.7f, 72);
    S::HighPass(n, 5000);
    S::Adsr(n, 0.02f, 0.2f, 0.3f, 0.3f);
    S::MixInto(out, n, 0, 0.3f);
    return out;
}
// Notes start gap seconds apart and overlap while they ring. Each lasts six tau, by which time the
// decay has fallen to about 0.25 percent, so the cut at the end isn't heard. Fanfare's last note
// starts at 0.33 s and lasts 2.1 s, about 2.43 s in all.
Samples Chime(std::vector<float> notes, float gap, float tau) {
    Samples out;
    for (size_t i = 0; i < notes.size(); ++i) {
        Samples a = S::Sine(tau * 6, notes[i]);
        // The upper partial is slightly sharp of an octave, so it drifts against the note instead
        // of locking to it.
        Samples b = S::Sine(tau * 6, notes[i] * 2.01f);
        S::MixInto(a, b, 0, 0.3f);
        S::Decay(a, 0.003f, tau);
        S::MixInto(out, a, Synth::Len(gap * i), 0.5f);
    }
    return out;
}
Samples Lightning() {
    Samples n = S::Noise(1.2f, 81);
    // A copy, because HighPass and Decay work in place.
    Samples crack = n;
    S::HighPass(crack, 2000);
    S::Decay(crack, 0.001f, 0.05f);
    Samples rumble = S::Noise(1.2f, 82);
    S::LowPass(rumble, 180);
    S::Adsr(rumble, 0.05f, 0.3f, 0.5f, 0.7f);
    // A 180 Hz low-pass removes most of the noise's energy; without this boost the rumble would be
    // lost behind the crack.
    S::Normalize(rumble, 0.7f);
    S::MixInto(crack, rumble, 0, 1);
    return crack;
}
Samples Dart() {
    Samples a = S::Square(0.35f, 500, 1400, 0.3f);
    S::LowPass(a, 2500);
    S::Decay(a, 0.005f, 0.1f);
    Samples c = Chime({1320}, 0, 0.08f);
    S::MixInto(a, c, Synth::Len(0.15f), 0.6f);
    return a;
}
Samples Coins() {
    Samples out;
    Rng r(91);
    for (int i = 0; i < 6; ++i) {
        Samples t = S::Sine(0.3f, r.Range(3000, 5200));
        Samples u = S::Sine(0.3f, r.Range(6000, 7500));
        S::MixInto(t, u, 0, 0.4f);
        S::Decay(t, 0.0005f, 0.03f);
        // Strikes are 45 ms apart plus a small random delay, which keeps the run from sounding
        // mechanical. Pitches and delay come from one generator, so adding or moving a draw
        // changes all later coins.
        S::MixInto(out, t, Synth::Len(i * 0.045f + r.Range(0, 0.01f)), 0.4f);
    }
    return out;
}
Samples Drop() {
    Samples s = S::Noise(0.2f, 101);
    S::LowPass(s, 700);
    S::Decay(s, 0.002f, 0.03f);
    return s;
}
Samples Door(bool open) {
    // Opening creaks upward, closing downward. The thump follows the same flag: at once when the
    // door opens, after 0.4 s when it closes, which stretches the closing sound to 0.65 s.
    Samples creak = S::Saw(0.5f, open ? 180 : 240, open ? 260 : 160);
    S::BandPass(creak, 900, 4);
    S::Adsr(creak, 0.05f, 0.1f, 0.6f, 0.15f);
    Samples thump = Hit(open ? 111 : 112, 1.2f);
    S::MixInto(creak, thump, open ? 0 : Synth::Len(0.4f), 0.8f);
    return creak;
}
Samples Fanfare() { return Chime({523.25f, 659.25f, 783.99f, 1046.5f}, 0.11f, 0.35f); }
Samples Death() {
    Samples s = S::Saw(0.9f, 220, 70);
    S::LowPass(s, 600);
    S::Adsr(s, 0.02f, 0.3f, 0.5f, 0.4f);
    return s;
}
Samples RainBed(uint32_t seed, float cutoff, float drops) {
    Samples bed = S::Noise(Bed(4.5f), seed);
    S::LowPass(bed, cutoff);
    S::HighPass(bed, 200);
    Rng r(seed + 1);
    for (int i = 0; i < int(60 * drops); ++i) {
        Samples d = S::Noise(0.02f, seed + 10 + i);
        S::HighPass(d, 3000);
        S::Decay(d, 0.0005f, 0.004f);
        S::MixInto(bed, d, Synth::Len(r.Range(0, Bed(4.4f))), 0.3f);
    }
    S::Normalize(bed, 0.6f);
    // Must come last, since it trims the tail it blends into the head. The full 4.5 s bed becomes
    // a 4.0 s loop; at small scale the crossfade is capped at a third, turning 0.9 s into 0.6 s.
    S::MakeLoop(bed, 0.5f);
    return bed;
}
Samples Campfire() {
    Samples bed = S::Noise(Bed(4.0f), 131);
    S::LowPass(bed, 500);
    S::Gain(bed, 0.5f);
    Rng r(132);
    for (int i = 0; i < 50; ++i) {
        Samples c = S::Noise(0.03f, 140 + i);
        S::BandPass(c, r.Range(1500, 4000), 2);
        S::Decay(c, 0.0005f, 0.006f);
        // Varying the gain as well as the position makes some crackles stand out from others.
        S::MixInto(bed, c, Synth::Len(r.Range(0, Bed(3.9f))), r.Range(0.3f, 1.0f));
    }
    S::Normalize(bed, 0.6f);
    S::MakeLoop(bed, 0.4f);
    return bed;
}
Samples Fountain() {
    Samples bed = S::Noise(Bed(4.0f), 151);
    S::BandPass(bed, 1200, 0.7f);
    Samples lo = S::Noise(Bed(4.0f), 152);
    S::LowPass(lo, 300);
    S::MixInto(bed, lo, 0, 0.5f);
    S::Normalize(bed, 0.5f);
    S::MakeLoop(bed, 0.5f);
    return bed;
}
Samples Forest() {
    Samples bed = S::Noise(Bed(6.0f), 161);
    S::LowPass(bed, 400);
    S::Gain(bed, 0.15f);
    Rng r(162);
    for (int i = 0; i < 9; ++i) {
        float f = r.Range(2500, 4200);
        Samples chirp;
        for (int k = 0; k < r.Int(2, 4); ++k) {
            Samples c = S::Sine(0.08f, f, f * r.Range(1.2f, 1.5f));
            S::Adsr(c, 0.01f, 0.02f, 0.6f, 0.03f);
            S::MixInto(chirp, c, Synth::Len(k * 0.1f));
        }
        // The chirps are assembled in their own buffer first, so a whole phrase lands at one
        // random place. The 0.2 s lower bound isn't scaled, so bedScale has to keep Bed(5.4f)
        // above it; 0.2 gives 1.08 s.
        S::MixInto(bed, chirp, Synth::Len(r.Range(0.2f, Bed(5.4f))), 0.25f);
    }
    S::MakeLoop(bed, 0.5f);
    return bed;
}
Samples Cave() {
    Samples bed = S::Noise(Bed(6.0f), 171);
    S::LowPass(bed, 160);
    S::Normalize(bed, 0.5f);
    Rng r(172);
    for (int i = 0; i < 5; ++i) {
        Samples drip = S::Sine(0.3f, r.Range(900, 1400), r.Range(1800, 2400));
        S::Decay(drip, 0.001f, 0.03f);
        S::MixInto(bed, drip, Synth::Len(r.Range(0.2f, Bed(5.5f))), 0.3f);
    }
    S::MakeLoop(bed, 0.5f);
    return bed;
}
Samples Heartbeat() {
    Samples out;
    for (int i = 0; i < 2; ++i) {
        Samples b = S::Sine(0.2f, 70, 45);
        S::Decay(b, 0.004f, 0.05f);
        S::MixInto(out, b, Synth::Len(i * 0.22f), i ? 0.7f : 1.0f);
    }
    // The beats end at 0.42 s; the rest is silence that counts toward the reported length.
    out.resize(Synth::Len(0.8f), 0.0f);
    return out;
}
Samples Interlude() {
    Samples out;
    const float notes[] = {220, 261.63f, 329.63f, 392.0f};
    for (int i = 0; i < 4; ++i) {
        Samples p = S::Pluck(2.0f, notes[i], 180 + i);
        S::MixInto(out, p, Synth::Len(i * 0.25f), 0.5f);
    }
    Samples pad = S::Saw(2.2f, 110);
    S::LowPass(pad, 500);
    S::Adsr(pad, 0.6f, 0.4f, 0.6f, 0.8f);
    S::MixInto(out, pad, 0, 0.25f);
    return out;
}
Samples Anvil() {
    Samples out;
    for (int i = 0; i < 2; ++i) {
        Samples a = S::Sine(0.8f, 1250);
        Samples b = S::Sine(0.8f, 2960);
        Samples c = S::Sine(0.8f, 4410);
        S::MixInto(a, b, 0, 0.5f);
        S::MixInto(a, c, 0, 0.25f);
        S::Decay(a, 0.0005f, 0.12f);
        // Mixed in after Decay because Hit already carries its own envelopes.
        Samples n = Hit(190 + i, 0.6f);
        S::MixInto(a, n, 0, 0.6f);
        S::MixInto(out, a, Synth::Len(i * 0.35f), 0.6f);
    }
    return out;
}
Samples Chop() {
    Samples s = Hit(201, 0.9f);
    Samples k = S::Noise(0.1f, 202);
    S::BandPass(k, 1800, 3);
    S::Decay(k, 0.001f, 0.02f);
    S::MixInto(s, k, 0, 0.7f);
    return s;
}
Samples Pick() {
    Samples a = S::Sine(0.4f, 1900);
    S::Decay(a, 0.0005f, 0.05f);
    Samples n = S::Noise(0.3f, 211);
    S::BandPass(n, 3500, 1.5f);
    S::Decay(n, 0.001f, 0.04f);
    S::MixInto(a, n, 0, 0.8f);
    return a;
}
Samples Splash() {
    Samples n = S::Noise(0.6f, 221);
    S::BandPass(n, 1100, 0.9f);
    S::Decay(n, 0.01f, 0.12f);
    Samples b = S::Sine(0.2f, 300, 900);
    S::Decay(b, 0.001f, 0.04f);
    S::MixInto(n, b, 0, 0.5f);
    return n;
}
Samples Gulp() {
    Samples out;
    for (int i = 0; i < 3; ++i) {
        Samples g = S::Sine(0.12f, 240, 520);
        S::Adsr(g, 0.01f, 0.03f, 0.6f, 0.04f);
        S::MixInto(out, g, Synth::Len(i * 0.18f), 0.7f);
    }
    return out;
}
Samples Growl() {
    Samples s = S::Saw(0.9f, 75, 60);
    Samples m = S::Noise(0.9f, 231);
    S::LowPass(m, 300);
    // Noise modulates the saw's loudness for a rough throat sound. The factor 4 makes up for the
    // level lost in LowPass: m of 0.25 gives a gain of 1.0, and -0.25 gives 0.2. Indexing m by s
    // is valid because both were made with the same length.
    for (size_t i = 0; i < s.size(); ++i) s[i] *= 0.6f + 0.4f * m[i] * 4;
    S::LowPass(s, 700);
    S::Adsr(s, 0.1f, 0.2f, 0.7f, 0.3f);
    return s;
}
Samples Meditate() {
    Samples a = S::Sine(1.6f, 196);
    Samples b = S::Sine(1.6f, 293.66f);
    S::MixInto(a, b, 0, 0.6f);
    S::Adsr(a, 0.4f, 0.3f, 0.7f, 0.7f);
    return a;
}
Samples Bell() { return Chime({392, 392 * 1.5f}, 0.5f, 0.6f); }
Samples Heal() { return Chime({659.25f, 830.61f, 987.77f, 1318.5f}, 0.07f, 0.25f); }

// A table row. make is a deferred call, so building the table synthesizes nothing.
struct Made {
    uint16_t number;
    const char* key;
    bool loop;
    std::function<Samples()> make;
};
}

SoundSet MakeSounds(PackOut& out) {
    // Row order becomes the order of SoundSet::Sounds. Keys must be unique because they also name
    // the WAV files.
    const std::vector<Made> all = {
        {1, "ui_click", false, Click},
        {2, "step_1", false, [] { return Step(301, 1.0f); }},
        {3, "step_2", false, [] { return Step(302, 0.85f); }},
        {4, "sail", false, Sail},
        {5, "sword_swing", false, [] { return Swing(311, 1.0f); }},
        {6, "hit_flesh", false, [] { return Hit(312, 1.0f); }},
        {7, "crit_hit", false, Crit},
        {8, "swing_miss", false, [] { return Swing(313, 1.4f); }},
        {9, "bow_shot", false, Arrow},
        {10, "spell_fire", false, Fire},
        {11, "spell_ice", false, Ice},
        {12, "spell_heal", false, Heal},
        {13, "spell_lightning", false, Lightning},
        {14, "spell_dart", false, Dart},
        {15, "gold_pickup", false, Coins},
        {16, "item_drop", false, Drop},
        {17, "door_open", false, [] { return Door(true); }},
        {18, "door_close", false, [] { return Door(false); }},
        {19, "level_up", false, Fanfare},
        {20, "death", false, Death},
        {21, "rain_out", true, [] { return RainBed(321, 6000, 1.0f); }},
        {22, "rain_in", true, [] { return RainBed(322, 900, 0.3f); }},
        {23, "campfire", true, Campfire},
        {24, "fountain", true, Fountain},
        {25, "forest_birds", true, Forest},
        {26, "cave_drips", true, Cave},
        {27, "buff_ending", false, Heartbeat},
        {28, "quest_ready", false, [] { return Chime({783.99f, 1046.5f, 1318.5f}, 0.12f, 0.3f); }},
        {29, "quest_progress", false, [] { return Chime({1046.5f}, 0, 0.2f); }},
        {30, "spectate_interlude", false, Interlude},
        {31, "anvil", false, Anvil},
        {32, "chop_wood", false, Chop},
        {33, "mining", false, Pick},
        {34, "fishing_splash", false, Splash},
        {35, "potion_drink", false, Gulp},
        {36, "monster_growl", false, Growl},
        {37, "meditate", false, Meditate},
        {38, "bell", false, Bell},
    };
    // Has to precede the loop, where the beds read it.
    bedScale = out.Small() ? 0.2f : 1.0f;
    SoundSet set;
    for (const Made& m : all) {
        Samples s = m.make();
        // Loops are left out: fading their ends would put a dip at the seam that MakeLoop has just
        // joined.
        if (!m.loop) S::FadeEdges(s, 0.002f);
        // Levelling follows the fade, so the final peak is exact: 0.5 for loops, 0.8 for single
        // sounds.
        S::Normalize(s, m.loop ? 0.5f : 0.8f);
        // The length is measured from the finished samples, after any loop trimming. A click of
        // 1102 samples is reported as 50 ms.
        SoundFile sound{m.number, m.key, std::string(m.key) + ".wav",
                       int32_t(std::lround(s.size() * 1000.0 / Synth::Rate)), m.loop};
        out.WriteBytes("assets/sfx/" + sound.File, Synth::Wav(s));
        set.Sounds.push_back(sound);
    }
    // These keys, like those of the emitters below, repeat table keys by hand, so renaming a row
    // means changing them too.
    set.Steps = {"step_1", "step_2"};
    set.Emitters = {{GfxIds::Campfire, "campfire"}, {GfxIds::Fountain, "fountain"}};
    return set;
}

}
