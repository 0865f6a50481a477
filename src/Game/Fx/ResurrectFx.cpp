/*
 * Plays a timed effect from one shader rectangle and one particle emitter. _Ready builds both as
 * children, so they are freed together with the node, and _process-time then runs on a single
 * clock, _t, counted in units of UnitSec. That clock feeds the shader, switches the emitter off
 * and finally frees the node.
 */
#include "Game/Fx/ResurrectFx.h"

#include <algorithm>

#include "Game/Fx/Emitter.h"
#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// Each of the nine crosses takes its start, life, size and side offset from a hash of its index,
// so every play shows the same arrangement; TIME only makes the light flicker. A cross with start
// 0.2 and life 0.5 is halfway up its path at t = 0.45 and is drawn only while k lies between 0 and
// 1. box returns a distance that is negative inside the shape, which gives a solid core with a
// glow falling off outside. The ground ring opens quickly, then slows, and reaches full width at
// about t = 0.45.
const char* const ResurrectFx::CrossShader = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float t = 0.0;
uniform vec2 area = vec2(260.0, 400.0);

float hash(float n) {
    return fract(sin(127.1 * n) * 43758.5453);
}

float box(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, vec2(0.0))) + min(max(d.x, d.y), 0.0);
}

float latinCross(vec2 p, float s) {
    float v = box(p, vec2(0.085 * s, 0.5 * s));
    float h = box(p + vec2(0.0, 0.17 * s), vec2(0.29 * s, 0.085 * s));
    return min(v, h);
}

void fragment() {
    vec2 px = UV * area;
    vec2 feet = vec2(area.x * 0.5, area.y - 20.0);
    vec3 col = vec3(0.0);
    float alpha = 0.0;
    for (int i = 0; i < 9; i++) {
        float fi = float(i);
        float start = 0.42 * hash(fi + 1.3);
        float life = 0.42 + 0.22 * hash(fi + 7.1);
        float k = (t - start) / life;
        if (k >= 0.0 && k <= 1.0) {
            float s = 20.0 + 18.0 * hash(fi + 3.7);
            float x = feet.x + (hash(fi + 5.9) - 0.5) * 0.62 * area.x + 7.0 * sin(6.2831853 * k + 1.7 * fi);
            float y = feet.y - 18.0 - 0.72 * area.y * k;
            float d = latinCross(px - vec2(x, y), s * (0.8 + 0.2 * smoothstep(0.0, 0.3, k)));
            float core = 1.0 - smoothstep(-0.8, 0.8, d);
            float glow = 0.6 * exp(-0.2 * max(d, 0.0));
            float twinkle = 0.85 + 0.15 * sin(17.0 * TIME + 3.1 * fi);
            float fade = smoothstep(0.0, 0.14, k) * (1.0 - smoothstep(0.62, 1.0, k));
            float v = (core + glow) * fade * twinkle;
            col += mix(vec3(1.0, 0.78, 0.36), vec3(1.0, 0.98, 0.9), core) * v;
            alpha += v;
        }
    }
    vec2 hp = (px - feet) / vec2(0.4 * area.x, 24.0);
    float r = length(hp);
    float g = 1.0 - clamp(2.2 * t, 0.0, 1.0);
    float kr = (r - mix(0.1, 1.0, 1.0 - g * g * g)) * 6.5;
    float ring = exp(-kr * kr) * (1.0 - smoothstep(0.35, 0.85, t));
    float floorGlow = 0.5 * exp(-2.5 * r * r) * (1.0 - smoothstep(0.2, 0.9, t));
    float xr = (px.x - feet.x) / (area.x * 0.5);
    float yv = clamp((feet.y - px.y) / feet.y, 0.0, 1.0);
    float reach = smoothstep(1.0 - 4.0 * t, 1.25 - 4.0 * t, yv);
    float beam = (exp(-14.0 * xr * xr) + 0.3 * exp(-3.0 * xr * xr)) * (0.8 + 0.2 * sin(30.0 * yv - 9.0 * TIME)) * (1.0 - reach) * (1.0 - smoothstep(0.3, 0.75, t)) * 0.75;
    col += vec3(1.0, 0.88, 0.55) * (ring + floorGlow) + vec3(1.0, 0.96, 0.84) * beam;
    alpha = clamp(alpha + ring + floorGlow + beam, 0.0, 1.0);
    COLOR = vec4(col * alpha, alpha);
}
)";

void ResurrectFx::_Ready() {
    SetZIndex(1);
    _mat = Gfx::ShaderCache::Material(CrossShader);
    // Must match the size of the rectangle below: the shader multiplies UV by area to work in
    // pixels, and other values would stretch the crosses and move the feet off the origin.
    _mat->SetShaderParameter("area", Area);
    // The shader's feet stand 20 px above the rectangle's bottom, on the node's origin.
    AddChild(FxParts::Rect({-Area.X / 2, 20 - Area.Y}, Area, _mat));
    Emitter motes;
    motes.Amount = 70;
    motes.Lifetime = 1.5;
    // Emits continuously until _Process switches it off.
    motes.OneShot = false;
    motes.Explosiveness = 0;
    motes.Dot = {20, 0.3f, 0.8f};
    motes.Additive = true;
    motes.Box = Vector2(60, 10);
    motes.Spread = 12;
    // Y points down in 2D, so a negative pull speeds the motes upwards.
    motes.Gravity = {0, -40};
    motes.SpeedMin = 40, motes.SpeedMax = 110;
    motes.ScaleMin = 0.3f, motes.ScaleMax = 0.9f;
    motes.Curve = Vector2(1, 0.25f);
    motes.ThreeColours = false;
    motes.RampFirst = {1, 0.97f, 0.85f, 1}, motes.RampLast = {1, 0.75f, 0.3f, 0};
    motes.TangentialMin = -15, motes.TangentialMax = 15;
    motes.Position = {0, -8};
    _motes = motes.Make(true);
    AddChild(_motes);
}

void ResurrectFx::_Process(double delta) {
    // Seconds become timeline units: after 1.2 s _t is 0.5.
    _t += float(delta) / UnitSec;
    // The shader's timeline ends at 1 (2.4 s), while _t runs on to 1.625 so that the node outlives
    // it.
    _mat->SetShaderParameter("t", std::min(_t, 1.0f));
    // Stops new motes after 1.44 s; those in the air live out their 1.5 s and are gone by about
    // 2.9 s, well before the node is freed at 3.9 s.
    if (_t > MotesStopT) _motes->SetEmitting(false);
    if (_t >= EndT) QueueFree();
}

} // namespace Morvek::Game
