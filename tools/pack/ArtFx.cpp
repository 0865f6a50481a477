/*
 * Draws spell effects, ember particles and two long animation strips. DrawEffects runs a table of
 * drawing functions over a normalised time, adds the frames to the atlas and appends a record to
 * the CharacterArt it is given. DrawParticles adds still pictures to the atlas, while
 * WriteFxStrips skips the atlas and writes whole PNG images through PackOut. Random numbers come
 * from fixed seeds, so a frame is seeded the same way on every run.
 */
#include "Art.h"
#include "GfxIds.h"
#include "Rng.h"
#include <algorithm>
#include <cmath>
#include <functional>

namespace Morvek::Pack {

namespace {
// A full turn in radians. A phase of t * Tau comes back to its start at the end of the cycle, so
// it loops without a jump.
constexpr float Tau = 6.2831853f;
using FrameFn = std::function<void(Raster&, float t, Rng&)>;   // t in [0, 1) across the animation

// The glow grows while it fades. For a 96-pixel cell the radius goes from 6 at t = 0 to about 41
// on the last of 8 frames, where fade is 0.125. The sparks lie between 0.6 and 1.1 of that radius,
// squeezed vertically.
void Burst(Raster& r, float t, Rng& rng, Rgba core, Rgba mid, Rgba edge) {
    float cx = r.Width() / 2.0f, cy = r.Height() * 0.62f;
    float rad = 6 + t * r.Width() * 0.42f, fade = 1 - t;
    r.RadialGradient(cx, cy, rad * 1.2f, mid.WithAlpha(uint8_t(200 * fade)), edge.WithAlpha(0));
    r.RadialGradient(cx, cy, rad * 0.55f, core.WithAlpha(uint8_t(255 * fade)), mid.WithAlpha(0));
    for (int i = 0; i < 14; ++i) {
        float a = rng.Range(0, Tau), d = rad * rng.Range(0.6f, 1.1f);
        r.FillCircle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8f, rng.Range(1.2f, 2.6f) * fade + 0.5f, core.WithAlpha(uint8_t(230 * fade)));
    }
}

// Id fixes both the graphic numbers and the random seeds, so changing it changes the look as well.
struct FxDef { int Id; int Size; int Frames; float CycleMs; int OffsetY; FrameFn Draw; };
}

void DrawEffects(Atlas& a, CharacterArt& chars) {
    const std::vector<FxDef> fxs = {
        {1, 96, 8, 640, 0, [](Raster& r, float t, Rng& g) { Burst(r, t, g, Rgba::Hex(0xfff0a0), Rgba::Hex(0xff8020), Rgba::Hex(0xa02010)); }},   // fire
        {2, 96, 8, 640, 0, [](Raster& r, float t, Rng& g) {   // ice shards
             float cx = 48, cy = 60;
             for (int i = 0; i < 9; ++i) {
                 // Shards reach full length at t = 0.5, up to 40 pixels, and then hold while they
                 // fade.
                 float ang = i * Tau / 9 + g.Range(-0.2f, 0.2f), len = (10 + 30 * std::min(1.0f, t * 2)) * g.Range(0.7f, 1.0f);
                 float ex = cx + std::cos(ang) * len, ey = cy + std::sin(ang) * len * 0.7f;
                 uint8_t al = uint8_t(255 * (1 - t * 0.8f));
                 // A thin triangle: 1.5708 is a quarter turn, so the base is 6 pixels wide across
                 // the direction of the shard.
                 r.FillPolygon({cx + std::cos(ang + 1.5708f) * 3, cy + std::sin(ang + 1.5708f) * 3, ex, ey, cx - std::cos(ang + 1.5708f) * 3, cy - std::sin(ang + 1.5708f) * 3}, Rgba::Hex(0xb8e8ff, al));
                 r.Line(cx, cy, ex, ey, Rgba(255, 255, 255, al), 1);
             }
             r.RadialGradient(cx, cy, 20, Rgba::Hex(0xe0f8ff, uint8_t(200 * (1 - t))), Rgba::Hex(0x60b0f0, 0));
         }},
        {3, 64, 8, 800, 0, [](Raster& r, float t, Rng& g) {   // healing sparkles rising
             for (int i = 0; i < 12; ++i) {
                 // A sparkle climbs 50 pixels per cycle and wraps back to the bottom, so the end
                 // meets the start. This needs the same random values in every frame.
                 float x = g.Range(12, 52), y = 60 - std::fmod(t * 50 + g.Range(0, 50), 50.0f), s = g.Range(1.5f, 3.0f);
                 uint8_t al = uint8_t(220 * (1 - std::abs(t - 0.5f)));
                 r.FillCircle(x, y, s, Rgba::Hex(0x9af0a0, al));
                 r.Line(x - s * 2, y, x + s * 2, y, Rgba(255, 255, 255, al), 0.8f);
                 r.Line(x, y - s * 2, x, y + s * 2, Rgba(255, 255, 255, al), 0.8f);
             }
         }},
        {4, 64, 6, 420, 0, [](Raster& r, float t, Rng& g) {   // lightning strike
             float x = 32, y = 0;
             uint8_t al = uint8_t(255 * (1 - t));
             // Every step goes down by at least 5 pixels, so the loop ends after 12 segments at
             // most. Clamping x keeps the next segment's start inside the cell.
             while (y < 56) {
                 float nx = x + g.Range(-8, 8), ny = y + g.Range(5, 10);
                 r.Line(x, y, nx, ny, Rgba::Hex(0x8ab0ff, al), 4);
                 r.Line(x, y, nx, ny, Rgba(255, 255, 255, al), 1.6f);
                 x = std::clamp(nx, 12.0f, 52.0f); y = ny;
             }
             r.RadialGradient(x, 58, 16, Rgba::Hex(0xe0e8ff, al), Rgba::Hex(0x6080ff, 0));
         }},
        {5, 64, 6, 420, 0, [](Raster& r, float t, Rng& g) {   // blood splash
             for (int i = 0; i < 16; ++i) {
                 // The angles cover the upper half of the circle, as y grows downwards. The 30 * t
                 // * t term pulls the drops down again, by 7.5 pixels at t = 0.5.
                 float ang = g.Range(-Tau * 0.45f, -Tau * 0.05f), sp = g.Range(10, 26) * t + 2;
                 r.FillCircle(32 + std::cos(ang) * sp, 40 + std::sin(ang) * sp + 30 * t * t, g.Range(1.2f, 2.5f), Rgba::Hex(0xb01818, uint8_t(240 * (1 - t * 0.7f))));
             }
         }},
        {6, 96, 10, 1000, 0, [](Raster& r, float t, Rng& g) {   // level up: golden rings
             for (int k = 0; k < 3; ++k) {
                 // The three rings are a third of a cycle apart. Each one rises 40 pixels, widens
                 // from 10 to 36 and has faded out when it wraps, so the restart is not seen.
                 float tt = std::fmod(t + k / 3.0f, 1.0f);
                 r.StrokeCircle(48, 70 - tt * 40, 10 + tt * 26, 2.2f, Rgba::Hex(0xffe080, uint8_t(230 * (1 - tt))));
             }
             for (int i = 0; i < 8; ++i) r.FillCircle(g.Range(20, 76), 90 - std::fmod(t * 80 + i * 11, 80.0f), 1.5f, Rgba::Hex(0xfff0b0, 200));
         }},
        {7, 64, 8, 900, 0, [](Raster& r, float t, Rng& g) {   // smoke puff
             for (int i = 0; i < 6; ++i) {
                 float x = 32 + g.Range(-10, 10), y = 52 - t * 28 - i * 2, s = 6 + t * 12 + g.Range(0, 4);
                 r.FillCircle(x, y, s, Rgba(120, 116, 110, uint8_t(150 * (1 - t))));
             }
         }},
        {8, 96, 8, 1200, 0, [](Raster& r, float t, Rng&) {   // meditation aura (loops)
             for (int k = 0; k < 2; ++k) {
                 // The rings are half a turn apart, so one widens while the other narrows, between
                 // 18 and 26 pixels.
                 float ph = t * Tau + k * 3.14159f;
                 r.StrokeCircle(48, 80, 22 + 4 * std::sin(ph), 1.6f, Rgba::Hex(0x9ac8ff, 170));
             }
             for (int i = 0; i < 6; ++i) {
                 float ang = t * Tau + i * Tau / 6;
                 r.FillCircle(48 + std::cos(ang) * 24, 80 + std::sin(ang) * 7 - 30 * std::fmod(t + i / 6.0f, 1.0f), 2, Rgba::Hex(0xd0e8ff, 200));
             }
         }},
        {9, 64, 6, 480, 0, [](Raster& r, float t, Rng& g) { Burst(r, t, g, Rgba::Hex(0xf0e0ff), Rgba::Hex(0xb060f0), Rgba::Hex(0x5020a0)); }},   // arcane
        {10, 96, 8, 960, 0, [](Raster& r, float t, Rng& g) {   // poison cloud
             for (int i = 0; i < 9; ++i) {
                 float x = 48 + g.Range(-24, 24), y = 64 + g.Range(-14, 10) - t * 8, s = 8 + t * 10;
                 // Opacity goes from 20 at the start up to 140 at t = 0.5 and back down.
                 r.FillCircle(x, y, s, Rgba::Hex(0x6ac040, uint8_t(120 * (1 - std::abs(t * 2 - 1)) + 20)));
             }
         }},
    };
    a.BreakPage();
    for (const FxDef& d : fxs) {
        // An effect owns 32 numbers: one for the animation and up to 31 for frames. Effect 6 has
        // its animation at FxBase + 192 and its ten frames at 193 to 202.
        int32_t base = GfxIds::FxBase + d.Id * 32;
        std::vector<int32_t> frames;
        for (int f = 0; f < d.Frames; ++f) {
            Raster r(d.Size, d.Size);
            Rng rng(uint64_t(d.Id) * 1000 + f);
            // Built anew for every frame so that the sequence restarts. Declared outside the loop,
            // it would run on and the particles would jump.
            Rng stable(uint64_t(d.Id) * 77);   // the same particles in every frame, moved by t
            // The time stops short of 1, at 0.875 for 8 frames, so a loop does not show its first
            // picture twice.
            d.Draw(r, float(f) / d.Frames, d.Id == 3 || d.Id == 6 || d.Id == 8 ? stable : rng);
            a.Add(base + 1 + f, r);
            frames.push_back(base + 1 + f);
        }
        a.Animate(base, frames, d.CycleMs);
        chars.Fxs.push_back({d.Id, base, 0, d.OffsetY});
    }
}

void DrawParticles(Atlas& a) {
    // Embers: a hot core in a soft halo, a size each so a swarm does not look stamped.
    for (int i = 0; i < 4; ++i) {
        Raster r(8, 8);
        // Radii run from 1.6 to 3.4. The centre 3.5 is the middle of pixel columns 0 to 7.
        float radius = 1.6f + i * 0.6f;
        r.RadialGradient(3.5f, 3.5f, radius + 1.5f, Rgba(255, 240, 210, 150), Rgba(255, 200, 140, 0));
        r.FillCircle(3.5f, 3.5f, radius * 0.55f, Rgba(255, 255, 240, 255));
        a.Add(GfxIds::Ember + i, r);
    }
}

void WriteFxStrips(PackOut& out) {
    // The unbound spirit: 25 cells (intro 0-9, loop 10-19, outro 20-24) of a pale flame spirit.
    const int cell = 128;
    Raster spirit(cell * 25, cell);
    for (int i = 0; i < 25; ++i) {
        // Grows from 0 to 1 over cells 0 to 9, holds through the loop, then shrinks from 0.83 at
        // cell 20 to 0.17 at cell 24.
        float grow = i < 10 ? i / 9.0f : i < 20 ? 1.0f : 1 - (i - 19) / 6.0f;
        float ph = i * 0.6f;
        float cx = i * cell + 64.0f;
        Raster c(cell, cell);
        // Ten ellipses stacked upwards, narrowing from 18 to 5.4 at full size. The minimum width
        // of 1 keeps a trace in the first cell, where grow is 0.
        for (int k = 0; k < 10; ++k) {
            float y = 110 - k * 9 * grow, w = (18 - k * 1.4f) * grow;
            float sway = std::sin(ph + k * 0.7f) * 5 * grow;
            c.FillEllipse(64 + sway, y, std::max(1.0f, w), 9 * grow + 1, Rgba::Hex(0x8ad0ff, uint8_t(120 + k * 10)));
        }
        c.RadialGradient(64, 60, 40 * grow + 1, Rgba::Hex(0xe8f8ff, uint8_t(200 * grow)), Rgba::Hex(0x60a0ff, 0));
        // The eyes appear in cells 5 to 21, where the body is more than half grown.
        if (grow > 0.5f) { c.FillCircle(56, 50, 3, Rgba::Hex(0x1a3a6a)); c.FillCircle(72, 50, 3, Rgba::Hex(0x1a3a6a)); }
        spirit.Blit(c, int(cx) - 64, 0);
    }
    out.WritePng("assets/fx/espiritu_implacable.png", spirit);
    // The steel whirl: 12 cells of 256 px, blades circling.
    Raster whirl(256 * 12, 256);
    for (int i = 0; i < 12; ++i) {
        // Each cell is drawn in its own raster, so blades and glow cannot spill into the
        // neighbouring cells.
        Raster c(256, 256);
        for (int b = 0; b < 6; ++b) {
            // Six blades 60 degrees apart turn 30 degrees per cell, so the twelve cells make one
            // full turn and the strip loops.
            float ang = i * Tau / 12 + b * Tau / 6;
            // Four fainter lines follow the blade, 0.12 radians apart, with alpha falling from 220
            // to 40. The vertical radii are half the horizontal ones, which tilts the circle.
            for (int trail = 0; trail < 5; ++trail) {
                float aa = ang - trail * 0.12f;
                float x0 = 128 + std::cos(aa) * 40, y0 = 150 + std::sin(aa) * 20;
                float x1 = 128 + std::cos(aa) * 110, y1 = 150 + std::sin(aa) * 55;
                c.Line(x0, y0, x1, y1, Rgba(220, 226, 236, uint8_t(220 - trail * 45)), trail ? 3.0f : 4.5f);
            }
        }
        c.RadialGradient(128, 150, 60, Rgba(255, 255, 255, 90), Rgba(180, 200, 230, 0));
        whirl.Blit(c, i * 256, 0);
    }
    out.WritePng("assets/fx/torbellino_acero.png", whirl);
}

}
