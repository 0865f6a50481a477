/*
 * Plays a flame column from a strip of cells, with a ground ring, steady embers and an opening
 * burst. _Process advances _t, and after End also _sinceEnd; Update passes both to UnboundCell,
 * whose result picks the cell and, when negative, ends the effect. Restart and End only switch _on
 * and the embers, so the closing plays out before the node frees itself. The ring may be moved to
 * another parent, and then Place and _ExitTree look after it.
 */
#include "Game/Fx/UnboundFx.h"

#include <algorithm>
#include <cmath>

#include "Core/Models/EffectMath.h"
#include "Game/Fx/Emitter.h"
#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// cell maps the rect onto one frame of the strip and returns nothing outside it, so the wobble and
// halo samples can't pick up neighbouring frames. The halo sums eight directions at weights 1 and
// 0.6, hence the division by 12.8. Blending is additive, so alpha is multiplied into the colour
// and black adds nothing.
const char* const UnboundFx::ColumnShader = R"(shader_type canvas_item;
render_mode blend_add;
uniform float alpha = 1.0;
uniform float glow = 0.6;
uniform float frames = 25.0;
uniform float frame = 0.0;

vec4 cell(sampler2D tex, vec2 l) {
    if (l.x < 0.0 || l.x > 1.0 || l.y < 0.0 || l.y > 1.0) return vec4(0.0);
    return texture(tex, vec2((l.x + frame) / frames, l.y));
}

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

void fragment() {
    vec2 l = UV;
    float up = 1.0 - UV.y;
    vec2 offset = vec2(noise(vec2(7.0 * l.x, 9.0 * l.y + 3.2 * TIME)) - 0.5, noise(vec2(5.0 * l.x + 4.0, 6.0 * l.y + 2.4 * TIME)) - 0.5) * (0.012 + 0.028 * up);
    vec4 c = cell(TEXTURE, UV + offset);
    float sum = 0.0;
    for (int i = 0; i < 8; i++) {
        float ang = float(i) * 0.78539816;
        vec2 dir = vec2(cos(ang), sin(ang));
        sum += cell(TEXTURE, l + dir * vec2(0.035, 0.03)).a + 0.6 * cell(TEXTURE, l + dir * vec2(0.07, 0.055)).a;
    }
    float halo = clamp(sum / 12.8, 0.0, 1.0);
    float flicker = 0.86 + 0.14 * sin(17.0 * TIME + 23.0 * l.y) * sin(6.1 * TIME + 9.0 * l.x);
    vec3 col = c.rgb * c.a * (1.05 + 0.3 * flicker) + vec3(1.0, 0.92, 0.7) * 0.35 * c.a * c.a * c.a;
    vec3 light = vec3(1.0, 0.46, 0.12) * halo * glow * flicker * (1.0 - c.a);
    COLOR = vec4((col + light) * alpha, 1.0);
}
)";

const char* const UnboundFx::RingShader = R"(shader_type canvas_item;
render_mode blend_add;
uniform float t = 0.0;
uniform float fade = 1.0;

void fragment() {
    vec2 d = 2.0 * (UV - 0.5);
    d.y *= 2.6;
    float r = length(d);
    float ang = atan(d.y, d.x);
    float k = clamp(t / 0.55, 0.0, 1.0);
    float kw = (r - mix(0.15, 1.0, 1.0 - (1.0 - k) * (1.0 - k))) * 9.0;
    float wave = exp(-kw * kw) * (1.0 - k);
    float kr = (r - 0.62) * 16.0;
    float ring = exp(-kr * kr) * (0.7 + 0.3 * sin(4.0 * TIME));
    float kn = (r - 0.62) * 30.0;
    float runes = step(0.62, 0.5 + 0.5 * sin(10.0 * ang - 2.2 * TIME)) * exp(-kn * kn);
    float inner = 0.35 * exp(-3.5 * r * r);
    float on = smoothstep(0.0, 0.35, t) * fade;
    vec3 col = vec3(1.0, 0.42, 0.1) * (0.8 * ring + inner) * on + vec3(1.0, 0.85, 0.5) * 0.8 * runes * on + vec3(1.0, 0.7, 0.35) * 1.4 * wave;
    COLOR = vec4(col, 1.0);
}
)";

UnboundFx::UnboundFx() {
    if (!_columnShader) {
        _tex = FxParts::Strip(StripPath);
        _columnShader = Gfx::ShaderCache::Get(ColumnShader);
        _ringShader = Gfx::ShaderCache::Get(RingShader);
    }
    // The shaders are shared, but each effect needs its own materials, because frame, alpha and
    // time differ between them.
    _mat = MakeRef<ShaderMaterial>();
    _mat->SetShader(_columnShader);
    _mat->SetShaderParameter("frames", float(Cells));
    _ringMat = MakeRef<ShaderMaterial>();
    _ringMat->SetShader(_ringShader);

    _ring = FxParts::Rect(RingAt, {166.4f, 64}, _ringMat);
    // Under the figure it surrounds; a z step below would put it under the ground as well.
    _ring->SetShowBehindParent(true);
    AddChild(_ring);

    _column = new TextureRect();
    if (_tex) _column->SetTexture(_tex);
    // Without this the texture's own size would set the control's minimum, and the wide strip
    // would stretch it beyond one cell.
    _column->SetExpandMode(TextureRect::ExpandModeEnum::IgnoreSize);
    _column->SetStretchMode(TextureRect::StretchModeEnum::Scale);
    _column->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    _column->SetPosition({-100, -208});
    _column->SetSize({200, 222});
    _column->SetMaterial(_mat);
    AddChild(_column);

    Emitter embers;
    embers.Amount = 36;
    embers.Lifetime = 1.3;
    embers.OneShot = false;
    embers.Explosiveness = 0;
    embers.Dot = {16, 0.3f, 0.85f};
    embers.Additive = true;
    embers.Box = Vector2(28.8f, 6);
    embers.Spread = 14;
    embers.Gravity = {0, -50};
    embers.SpeedMin = 40, embers.SpeedMax = 110;
    embers.ScaleMin = 0.25f, embers.ScaleMax = 0.7f;
    embers.Curve = Vector2(1, 0.1f);
    embers.RampFirst = {1, 0.95f, 0.7f, 1}, embers.RampMiddle = {1, 0.55f, 0.15f, 0.9f}, embers.RampLast = {0.8f, 0.2f, 0.05f, 0};
    embers.TangentialMin = -30, embers.TangentialMax = 30;
    embers.Position = {0, -8};
    _embers = embers.Make(true);
    AddChild(_embers);

    Emitter burst;
    burst.Amount = 26;
    burst.Lifetime = 0.8;
    burst.Explosiveness = 0.95f;
    burst.Dot = {16, 0.3f, 0.85f};
    burst.Spread = 80;
    burst.Gravity = {0, 520};
    burst.SpeedMin = 150, burst.SpeedMax = 280;
    burst.ScaleMin = 0.2f, burst.ScaleMax = 0.45f;
    burst.Position = {0, -57.6f};
    burst.RampFirst = {1, 0.95f, 0.85f, 1}, burst.RampMiddle = {0.62f, 0.62f, 0.68f, 1}, burst.RampLast = {0.35f, 0.35f, 0.4f, 0};
    // No pointer is kept, as Restart and End control only the embers.
    AddChild(burst.Make(true));
    Update();
}

void UnboundFx::Place(Vector2 position) {
    SetPosition(position);
    // A ring laid on a floor no longer follows this node. It gets the same coordinates, so the
    // floor must share the origin and scale of this node's parent.
    if (ColorRect* ring = _laidRing.Get()) ring->SetPosition(position + RingAt);
}

void UnboundFx::LayRingOn(Node2D* floor) {
    // A node can have only one parent, so the ring is detached first. Call this once at most,
    // while the ring is still a child here, and with a valid floor.
    RemoveChild(_ring);
    floor->AddChild(_ring);
    _laidRing = _ring;
    Place(Position());
}

void UnboundFx::_ExitTree() {
    // A laid ring belongs to the floor and would outlive this node. Any exit from the tree frees
    // it, even a temporary removal.
    if (ColorRect* ring = _laidRing.Get()) ring->QueueFree();
}

void UnboundFx::Restart() {
    // _t keeps running, so the ring's opening wave isn't replayed. Once Done is set, this can't
    // bring the effect back, because _Process returns at once.
    _on = true;
    _sinceEnd = 0;
    _embers->SetEmitting(true);
}

void UnboundFx::End() {
    _on = false;
    _embers->SetEmitting(false); // live embers finish
}

void UnboundFx::_Process(double delta) {
    if (Done) return;
    _t += delta;
    if (!_on) _sinceEnd += delta;
    Update();
}

void UnboundFx::Update() {
    int32_t f = Core::EffectMath::UnboundCell(_t, _on, _sinceEnd);
    // Done is set along with the queued free, which only takes effect later, so further _Process
    // calls do nothing in between.
    if (f < 0) {
        Done = true;
        QueueFree();
        return;
    }
    _mat->SetShaderParameter("frame", float(f));
    // Cells below 10 play at full strength, 10 to 19 swing between 0.70 and 0.86 about every 1.26
    // s, and later ones hold 0.85.
    float alpha = f < 10 ? 1.0f : f < 20 ? 0.78f + 0.08f * std::sin(5 * float(_t)) : 0.85f; // the loop breathes
    _mat->SetShaderParameter("alpha", alpha);
    _mat->SetShaderParameter("glow", f < 10 ? 0.5f : 0.8f);
    _ringMat->SetShaderParameter("t", float(_t));
    // The ring goes out about 0.45 s after End; at 0.25 s its fade is 0.45.
    _ringMat->SetShaderParameter("fade", _on ? 1.0f : std::max(0.0f, 1 - 2.2f * float(_sinceEnd)));
}

} // namespace Morvek::Game
