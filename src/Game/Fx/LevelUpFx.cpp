/*
 * Plays a level-up burst: two shader rectangles for the floor rings and the light beam, plus a
 * steady stream of sparks and a single blast. _Ready builds them as children round the feet, which
 * are the node's origin. _Process then advances one timeline that drives both shaders, stops the
 * stream and finally frees the node together with its children.
 */
#include "Game/Fx/LevelUpFx.h"

#include <algorithm>

#include "Game/Fx/Emitter.h"
#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// The first ring eases out fast and then slows: at t 0.31 it already has a radius of 0.87, and it
// stops growing at 0.625. The second ring starts at 0.18 and follows the same cubic path. Anything
// beyond radius 1 is cut, so the glow shows no rectangle corners, and the fade reaches zero at t
// 1.
const char* const LevelUpFx::RingShader = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float t = 0.0;

void fragment() {
    vec2 uv = 2.0 * UV - 1.0;
    float r = length(uv);
    float g = 1.0 - clamp(1.6 * t, 0.0, 1.0);
    float R = mix(0.08, 0.98, 1.0 - g * g * g);
    float k = (r - R) * 10.0;
    float ring = exp(-k * k);
    float ki = (r - 0.62 * R) * 16.0;
    float inner = 0.45 * exp(-ki * ki);
    float glow = exp(-5.0 * r * r) * (1.0 - smoothstep(0.0, 0.7, t));
    float fade = 1.0 - smoothstep(0.45, 1.0, t);
    float g2 = 1.0 - clamp((t - 0.18) * 1.8, 0.0, 1.0);
    float k2 = (r - mix(0.05, 0.9, 1.0 - g2 * g2 * g2)) * 14.0;
    float ring2 = t < 0.18 ? 0.0 : 0.7 * exp(-k2 * k2);
    float a = r > 1.0 ? 0.0 : (ring + ring2 + inner + 0.8 * glow) * fade;
    COLOR = vec4(vec3(0.62, 0.36, 1.0) * a, a);
}
)";

// y counts upward from the bottom. A height is fully lit once 2.2 t reaches it, so the beam climbs
// to its top by about t 0.45, and it has faded out at t 1. Bands and shimmer follow TIME instead,
// so they keep their pace whatever the timeline's unit is.
const char* const LevelUpFx::BeamShader = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float t = 0.0;

void fragment() {
    float x = 2.0 * UV.x - 1.0;
    float y = 1.0 - UV.y;
    float core = exp(-18.0 * x * x);
    float halo = 0.35 * exp(-3.5 * x * x);
    float bands = 0.75 + 0.25 * sin(26.0 * y - 14.0 * TIME);
    float shimmer = 0.85 + 0.15 * sin(23.0 * TIME + 9.0 * y);
    float top = 1.0 - smoothstep(0.35, 1.0, y);
    float rise = smoothstep(0.0, 0.12, t);
    float reach = smoothstep(y - 0.25, y, 2.2 * t);
    float fade = 1.0 - smoothstep(0.5, 1.0, t);
    float a = (core * bands + halo) * shimmer * top * rise * reach * fade;
    COLOR = vec4(mix(vec3(0.50, 0.28, 0.92), vec3(0.88, 0.78, 1.0), 0.6 * core) * a, a);
}
)";

void LevelUpFx::_Ready() {
    SetZIndex(1);
    _ring = Gfx::ShaderCache::Material(RingShader);
    AddChild(FxParts::Rect({-150, -60}, {300, 120}, _ring)); // a floor ellipse round the feet
    _beam = Gfx::ShaderCache::Material(BeamShader);
    AddChild(FxParts::Rect({-75, -318}, {150, 330}, _beam)); // its bottom 12 px below the feet

    // A template for both emitters; each takes a copy, so later settings on one do not reach the
    // other.
    Emitter shared;
    shared.Dot = {24, 0.3f, 0.8f};
    shared.Additive = true;
    shared.RampFirst = {0.9f, 0.82f, 1, 1}, shared.RampMiddle = {0.66f, 0.42f, 1, 0.9f}, shared.RampLast = {0.42f, 0.25f, 0.63f, 0};
    shared.Curve = Vector2(1, 0.2f);
    Emitter stream = shared;
    stream.Amount = 120;
    stream.Lifetime = 1.6;
    // Continuous and evenly spaced, 120 sparks over a 1.6 s life make about 75 a second until
    // _Process switches it off.
    stream.OneShot = false;
    stream.Explosiveness = 0;
    stream.Box = Vector2(52, 12);
    stream.Spread = 18;
    stream.Gravity = {0, -60}; // they speed up as they rise
    stream.SpeedMin = 50, stream.SpeedMax = 150;
    stream.ScaleMin = 0.4f, stream.ScaleMax = 1.2f;
    stream.AngularMin = -90, stream.AngularMax = 90;
    stream.TangentialMin = -25, stream.TangentialMax = 25;
    stream.Position = {0, -10};
    // Kept in a member because _Process has to stop it; the one-shot blast below ends by itself
    // and needs no pointer.
    _sparks = stream.Make(true);
    AddChild(_sparks);
    Emitter burst = shared;
    burst.Amount = 60;
    burst.Lifetime = 1.0;
    burst.Explosiveness = 0.95f;
    burst.Spread = 75;
    burst.Gravity = {0, 160};
    burst.SpeedMin = 170, burst.SpeedMax = 320;
    burst.DampingMin = 60, burst.DampingMax = 120;
    burst.ScaleMin = 0.5f, burst.ScaleMax = 1.3f;
    burst.Position = {0, -50};
    AddChild(burst.Make(true));
}

void LevelUpFx::_Process(double delta) {
    _t += float(delta) / UnitSec;
    // The shaders are held at 1, where both are fully faded, while _t runs on for the two checks
    // below.
    float u = std::min(_t, 1.0f);
    _ring->SetShaderParameter("t", u);
    _beam->SetShaderParameter("t", u);
    if (_t > StreamStopT) _sparks->SetEmitting(false); // its live sparks finish
    if (_t >= EndT) QueueFree();
}

} // namespace Morvek::Game
