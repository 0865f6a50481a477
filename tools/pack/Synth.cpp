/*
 * Generates, shapes and encodes audio held in plain float vectors at one fixed sample rate.
 * Sources create a buffer, the envelopes, filters and mixing functions change it in place, and Wav
 * or Vorbis turns the result into file bytes. No state is kept between calls: filters start from
 * silence each time and noise depends on the seed passed in. Mixing doesn't limit levels, so
 * Normalize belongs after the last mix and before encoding.
 */
#include "Synth.h"
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vorbis/vorbisenc.h>

namespace Morvek::Pack {

namespace {
constexpr float TwoPi = 6.28318530717958647692f;

// Shared by the tonal oscillators; wave maps a phase from 0 up to 1 to a sample. f0 must be above
// zero, because the sweep divides by it, and an f1 of zero or less holds f0 throughout.
template <typename Wave> Samples Osc(float seconds, float f0, float f1, Wave wave) {
    Samples s(Synth::Len(seconds));
    if (f1 <= 0) f1 = f0;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = s.size() > 1 ? float(i) / (s.size() - 1) : 0;
        // Equal times give equal pitch ratios: a sweep from 100 to 400 Hz passes 200 Hz halfway.
        double f = f0 * std::pow(double(f1) / f0, double(t));
        // Adding up the phase keeps the wave continuous while the frequency moves; computing it
        // from time and the current frequency would bend the pitch.
        phase += f / Synth::Rate;
        phase -= std::floor(phase);
        s[i] = wave(static_cast<float>(phase));
    }
    return s;
}
// Low byte first, as WAV requires: 0x1234 is stored as 34 12.
void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xffff); Put16(b, v >> 16); }
// Copies exactly four characters, which is why "fmt " needs its trailing space.
void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }
}

Samples Synth::Sine(float sec, float f0, float f1) { return Osc(sec, f0, f1, [](float p) { return std::sin(p * TwoPi); }); }
Samples Synth::Square(float sec, float f0, float f1, float duty) {
    return Osc(sec, f0, f1, [duty](float p) { return p < duty ? 0.6f : -0.6f; });
}
Samples Synth::Saw(float sec, float f0, float f1) { return Osc(sec, f0, f1, [](float p) { return 2 * p - 1; }); }
Samples Synth::Noise(float sec, uint32_t seed) {
    Samples s(Len(sec));
    Rng r(seed);
    for (auto& v : s) v = r.Float() * 2 - 1;
    return s;
}
Samples Synth::Pluck(float sec, float freq, uint32_t seed, float damping) {
    Samples s(Len(sec));
    // The ring length sets the pitch in whole samples: 220 Hz gives 100 slots. Two is the minimum,
    // so that each slot has a separate neighbour.
    size_t period = std::max<size_t>(2, size_t(Rate / freq));
    std::vector<float> ring(period);
    Rng r(seed);
    for (auto& v : ring) v = r.Float() * 2 - 1;
    size_t k = 0;
    for (auto& v : s) {
        size_t n = (k + 1) % period;
        float out = ring[k];
        // The old value is played first, then replaced by a damped average with its neighbour.
        // Each trip round the ring therefore loses high frequencies first, like a real string.
        ring[k] = (ring[k] + ring[n]) * 0.5f * damping;
        v = out;
        k = n;
    }
    return s;
}

void Synth::Decay(Samples& s, float attack, float tau) {
    // With at least one attack sample, the first sample is multiplied by zero, so the sound starts
    // from silence.
    size_t a = std::max<size_t>(1, Len(attack));
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / Rate;
        float env = i < a ? float(i) / a : std::exp(-(t - attack) / tau);
        s[i] *= env;
    }
}
// Sustain fills whatever lies between decay and release, so the buffer's length sets how long the
// sound holds.
void Synth::Adsr(Samples& s, float a, float d, float sustain, float r) {
    size_t n = s.size(), na = Len(a), nd = Len(d), nr = std::min(n, Len(r));
    for (size_t i = 0; i < n; ++i) {
        float env;
        if (i < na) env = float(i) / std::max<size_t>(1, na);
        else if (i < na + nd) env = 1 - (1 - sustain) * float(i - na) / std::max<size_t>(1, nd);
        else env = sustain;
        // Release is counted back from the end and multiplies the current level, so it still fades
        // smoothly when it overlaps attack or decay. For 0.9 s with a 0.5 s release, it starts at
        // 0.4 s.
        if (i + nr >= n) env *= float(n - i) / std::max<size_t>(1, nr);
        s[i] *= env;
    }
}
void Synth::FadeEdges(Samples& s, float sec) {
    // Capped at half the buffer so the two fades don't overlap.
    size_t n = std::min(s.size() / 2, Len(sec));
    for (size_t i = 0; i < n; ++i) {
        float g = float(i) / std::max<size_t>(1, n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// One-pole smoothing: y moves a fixed fraction toward each input. At 1200 Hz that fraction is
// about 0.29.
void Synth::LowPass(Samples& s, float cutoff) {
    float a = 1 - std::exp(-TwoPi * cutoff / Rate), y = 0;
    for (auto& v : s) { y += a * (v - y); v = y; }
}
void Synth::HighPass(Samples& s, float cutoff) {
    float a = 1 - std::exp(-TwoPi * cutoff / Rate), y = 0;
    // Keeps what the matching low-pass would remove.
    for (auto& v : s) { y += a * (v - y); v -= y; }
}
void Synth::BandPass(Samples& s, float centre, float q) {
    // Biquad band-pass (constant skirt gain).
    float w = TwoPi * centre / Rate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
    // At the centre frequency the gain is 1 whatever q is; a higher q only narrows the band. The
    // b1 term is zero, so it's absent from the sum.
    float b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (auto& v : s) {
        float y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0;
        x2 = x1; x1 = v; y2 = y1; y1 = y;
        v = y;
    }
}
void Synth::Gain(Samples& s, float g) { for (auto& v : s) v *= g; }

// Sums aren't clipped, and any gap before `at` is silent. The two arguments must be different
// vectors, since a may be resized while b is read.
void Synth::MixInto(Samples& a, const Samples& b, size_t at, float gain) {
    if (a.size() < at + b.size()) a.resize(at + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) a[at + i] += b[i] * gain;
}
void Synth::MakeLoop(Samples& s, float sec) {
    // The cap of a third keeps the blended head and the removed tail apart.
    size_t n = std::min(s.size() / 3, Len(sec));
    if (n == 0) return;
    size_t keep = s.size() - n;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / n;
        // The first sample becomes the one that followed the new last sample, so the jump back
        // continues the original wave; the head then takes over.
        s[i] = s[i] * t + s[keep + i] * (1 - t);
    }
    s.resize(keep);
}
void Synth::Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    // A silent buffer is left as it is, avoiding a division by zero.
    if (m > 0) Gain(s, peak / m);
}

std::vector<uint8_t> Synth::Wav(const Samples& s, int channels) {
    std::vector<uint8_t> b;
    uint32_t data = uint32_t(s.size() * 2);
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes minus 8 is 36.
    PutTag(b, "RIFF"); Put32(b, 36 + data); PutTag(b, "WAVE");
    PutTag(b, "fmt "); Put32(b, 16); Put16(b, 1); Put16(b, uint16_t(channels));
    Put32(b, Rate); Put32(b, uint32_t(Rate * 2 * channels)); Put16(b, uint16_t(2 * channels)); Put16(b, 16);
    PutTag(b, "data"); Put32(b, data);
    for (float v : s) Put16(b, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))));
    return b;
}

std::vector<uint8_t> Synth::Vorbis(const Samples& left, const Samples& right, float quality) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only vi has been set up, so it's the only thing to release.
    if (vorbis_encode_init_vbr(&vi, 2, Rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis: encoder setup failed");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "morvek-pack");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x4D4F5256);   // fixed serial: the same input gives the same bytes
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page og;
    // Copies at once, because the page points into memory the stream reuses.
    auto emit = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    while (ogg_stream_flush(&os, &og)) emit(og);

    // The longer channel is cut to the shorter one.
    size_t n = std::min(left.size(), right.size()), pos = 0;
    const size_t chunk = 1024;
    bool eos = false;
    while (!eos) {
        size_t take = std::min(chunk, n - pos);
        if (take == 0) {
            // Writing zero samples tells the encoder that the input has ended.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(take));
            for (size_t i = 0; i < take; ++i) { buf[0][i] = left[pos + i]; buf[1][i] = right[pos + i]; }
            vorbis_analysis_wrote(&vd, int(take));
            pos += take;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (take == 0) {
            // Forces out the last, partly filled page; pageout waits for full ones.
            while (ogg_stream_flush(&os, &og)) { emit(og); if (ogg_page_eos(&og)) eos = true; }
            eos = true;
        }
    }
    // Released in reverse order of setup, since the block and encoder state refer to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}
