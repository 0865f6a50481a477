/*
 * Draws one blood splat as a shader on a rectangle. _Ready builds the rectangle hidden with a
 * random seed, and _Process turns age into the shader's progress, then queues the node for
 * deletion when that reaches 1.
 */
#include "Game/Fx/BloodSplatFx.h"

#include <algorithm>

#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"
#include "engine/core/RandomNumberGenerator.h"

namespace Morvek::Game {

// The blob and its nine droplets reach full size at t 0.25, and fading starts at 0.55.
const char* const BloodSplatFx::SplatShader = R"(shader_type canvas_item;
uniform float t = 0.0;
uniform float seed = 0.0;

float h(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7)) + seed) * 43758.5453);
}

void fragment() {
    vec2 uv = 2.0 * UV - 1.0;
    float g = 1.0 - clamp(4.0 * t, 0.0, 1.0);
    float grow = 1.0 - g * g * g;
    float m = 1.0 - smoothstep(0.30 * grow, 0.36 * grow, length(uv) + 0.06 * sin(7.0 * atan(uv.y, uv.x) + seed));
    for (int i = 0; i < 9; i++) {
        float fi = float(i);
        vec2 centre = (vec2(h(vec2(fi, 1.0)), h(vec2(fi, 2.0))) * 2.0 - 1.0) * 0.85 * grow;
        float radius = mix(0.04, 0.13, h(vec2(fi, 3.0))) * grow;
        m = max(m, 1.0 - smoothstep(0.8 * radius, radius, length(uv - centre)));
    }
    float fade = 1.0 - smoothstep(0.55, 1.0, t);
    vec3 col = mix(vec3(0.42, 0.0, 0.02), vec3(0.22, 0.0, 0.01), smoothstep(0.3, 1.0, t));
    COLOR = vec4(col, 0.9 * m * fade);
}
)";

void BloodSplatFx::_Ready() {
    SetShowBehindParent(true);
    _mat = Gfx::ShaderCache::Material(SplatShader);
    RandomNumberGenerator rng;
    rng.Randomize();
    _mat->SetShaderParameter("seed", rng.RandfRange(0, 100));
    _rect = FxParts::Rect({-60, -24}, {120, 48}, _mat);
    _rect->Hide();
    AddChild(_rect);
}

void BloodSplatFx::_Process(double delta) {
    _age += delta;
    // Progress counts from the end of the delay: at the defaults, an age of 1.35 s gives 0.5.
    // Below 0 the rectangle stays hidden.
    double k = (_age - DelaySec) / SpreadSec;
    if (k < 0) return;
    _rect->Show();
    _mat->SetShaderParameter("t", float(std::min(k, 1.0)));
    if (k >= 1) QueueFree();
}

} // namespace Morvek::Game
