/*
 * Plays a critical hit: two crossing slashes, then a shock wave with sparks and blood. _Ready
 * builds the parts, and _Process advances the shared clock _t, from which Layout derives every
 * shader value. The particles are started once, together with the wave, and the node frees itself
 * at EndT.
 */
#include "Game/Fx/CritFx.h"

#include <algorithm>

#include "Game/Fx/Emitter.h"
#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// x runs along the cut. The part behind "sweep" is shown and cools from near white to orange, with
// a bright head at the sweep itself. Beyond 1.02 the head is dropped.
const char* const CritFx::SlashShader = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float sweep = 0.0;
uniform float fade = 1.0;

void fragment() {
    float x = UV.x;
    float y = 2.0 * UV.y - 1.0;
    float c = 0.45 * (x - 0.5) * (x - 0.5) * 4.0 - 0.3;
    float w = pow(sin(3.14159265 * clamp(x, 0.0, 1.0)), 0.8) * 0.55;
    float d = abs(y - c) / max(w, 0.001);
    float body = 1.0 - smoothstep(0.55, 1.0, d);
    float core = exp(-7.0 * d * d);
    float shown = smoothstep(sweep, sweep - 0.06, x);
    float head = sweep <= 1.02 ? exp(-((x - sweep) * 14.0) * ((x - sweep) * 14.0)) : 0.0;
    float cool = clamp((sweep - x) * 2.2, 0.0, 1.0);
    vec3 col = mix(vec3(1.0, 0.97, 0.88), vec3(1.0, 0.42, 0.08), cool * (1.0 - 0.6 * core));
    float a = ((0.75 * body + 0.9 * core) * shown + 1.2 * head * body) * fade;
    COLOR = vec4(col * a, a);
}
)";

// At t 0 the output is fully transparent, which hides the wave until Layout lets its time run.
const char* const CritFx::WaveShader = R"(shader_type canvas_item;
render_mode unshaded;
uniform float t = 0.0;

void fragment() {
    vec2 uv = 2.0 * UV - 1.0;
    float r = length(uv);
    float ang = atan(uv.y, uv.x);
    float g = 1.0 - clamp(1.8 * t, 0.0, 1.0);
    float grow = 1.0 - g * g * g;
    float radius = mix(0.1, 0.95, grow) + 0.015 * sin(9.0 * ang + 20.0 * t);
    float k = (r - radius) * mix(14.0, 22.0, t);
    float ring = exp(-k * k);
    float fade = 1.0 - smoothstep(0.35, 1.0, t);
    vec3 ringCol = mix(vec3(1.0, 0.85, 0.45), vec3(1.0, 0.35, 0.05), t);
    float bruise = exp(-10.0 * r * r) * (1.0 - smoothstep(0.0, 0.5, t)) * 0.5;
    float a = r > 1.0 ? 0.0 : 0.9 * ring * fade;
    vec3 col = mix(vec3(0.18, 0.0, 0.0), ringCol, a / (a + bruise + 0.0001));
    COLOR = t < 0.0001 ? vec4(0.0) : vec4(col, clamp(a + bruise, 0.0, 1.0));
}
)";

void CritFx::_Ready() {
    SetZIndex(1);
    _wave = Gfx::ShaderCache::Material(WaveShader);
    AddChild(FxParts::Rect({-110, -65}, {220, 130}, _wave));
    for (size_t i = 0; i < 2; ++i) {
        auto* pivot = new Node2D();
        // The second angle mirrors the first, so the slashes cross and run from opposite sides.
        pivot->SetRotation(i == 0 ? 0.62f : Mathf::Pi - 0.62f);
        _slash[i] = Gfx::ShaderCache::Material(SlashShader);
        _slash[i]->SetShaderParameter("sweep", 0.0f);
        pivot->AddChild(FxParts::Rect({-95, -23}, {SlashW, SlashH}, _slash[i]));
        AddChild(pivot);
    }
    Emitter sparks;
    sparks.Amount = 40;
    sparks.Lifetime = 0.55;
    sparks.Additive = true;
    sparks.Spread = 180;
    sparks.Gravity = {0, 520};
    sparks.SpeedMin = 220, sparks.SpeedMax = 460;
    sparks.DampingMin = 80, sparks.DampingMax = 160;
    sparks.ScaleMin = 0.18f, sparks.ScaleMax = 0.45f;
    sparks.Curve = Vector2(1, 0.2f);
    sparks.RampFirst = {1, 1, 0.85f, 1}, sparks.RampMiddle = {1, 0.7f, 0.2f, 1}, sparks.RampLast = {1, 0.3f, 0.05f, 0};
    _sparks = sparks.Make();
    AddChild(_sparks);
    Emitter blood;
    blood.Amount = 18;
    blood.Lifetime = 0.6;
    blood.Direction = {1, -0.4f};
    blood.Spread = 50;
    blood.Gravity = {0, 800};
    blood.SpeedMin = 120, blood.SpeedMax = 260;
    blood.ScaleMin = 0.25f, blood.ScaleMax = 0.6f;
    blood.Curve = Vector2(1, 0.4f);
    blood.RampFirst = {0.85f, 0.05f, 0.06f, 1}, blood.RampMiddle = {0.55f, 0.02f, 0.03f, 0.9f}, blood.RampLast = {0.3f, 0, 0.01f, 0};
    _blood = blood.Make();
    AddChild(_blood);
    // Comes last because it uses the slash and wave materials and may start the particle nodes. It
    // also sets the values for the first frame.
    Layout();
}

void CritFx::_Process(double delta) {
    _t += float(delta) / DurationSec;
    Layout();
    if (_t >= EndT) QueueFree();
}

void CritFx::Layout() {
    // Only this copy stops at 1; _t itself runs on to EndT.
    float u = std::min(_t, 1.0f);
    for (size_t i = 0; i < 2; ++i) {
        float s = SlashStart[i];
        float a = std::clamp((u - s) / SweepT, 0.0f, 1.0f);
        // An ease-out that overshoots the end, so the bright head leaves the rectangle.
        float sweep = u < s ? -0.1f : (1 - (1 - a) * (1 - a)) * 1.08f;
        // A slash holds full brightness until 0.25 after its start and is gone at 0.65, measured
        // in units of DurationSec.
        float fade = 1 - std::clamp((u - s - 0.13f - 0.12f) / 0.4f, 0.0f, 1.0f);
        _slash[i]->SetShaderParameter("sweep", sweep);
        _slash[i]->SetShaderParameter("fade", fade);
    }
    float w = SlashStart[1] + 0.065f;
    // The wave starts 0.065 after the second slash, and its own time is stretched to fill what
    // remains up to 1.
    _wave->SetShaderParameter("t", std::clamp((u - w) / (1 - w), 0.0f, 1.0f));
    // _burst makes this happen once, as Layout runs every frame.
    if (u >= w && !_burst) {
        _burst = true;
        _blood->SetEmitting(true);
        _sparks->SetEmitting(true);
    }
}

} // namespace Morvek::Game
