/*
 * Layout derives every visible state from one clock, _t, counted in units of 1.25 s. _Ready builds
 * the two shader rects and three emitters, then _Process advances the clock and Layout turns it
 * into position, rotation and uniforms. Before FallT the dagger is falling; the first Layout at or
 * past it sets _hit, which releases the flash and particles together. Layout uses the nodes
 * without checking them, so it must not run before _Ready has made them.
 */
#include "Game/Fx/StabFx.h"

#include <algorithm>
#include <cmath>

#include "Game/Fx/Emitter.h"
#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// The shapes are signed distances in pixels, with q.x measured from the centre line and q.y down
// from the top of the dagger, which fills the lowest dagger_h pixels of the rect. The trail
// samples the outline up to 90 pixels further down, so the smear appears above the dagger; that 90
// has to agree with TrailPx, the room left for it. paint returns colour already multiplied by
// alpha, so fragment divides it out again, with 0.0001 guarding empty pixels. A negative glint
// switches the highlight off.
const char* const StabFx::DaggerShader = R"(shader_type canvas_item;
render_mode unshaded;
uniform vec2 size = vec2(44.0, 222.0);
uniform float dagger_h = 132.0;
uniform float blur = 0.0;
uniform float alpha = 1.0;
uniform float glint = -1.0;

float cover(float d) {
    return clamp(0.5 - d, 0.0, 1.0);
}

float pommelD(vec2 q) {
    return length(q - vec2(0.0, 7.0)) - 6.5;
}

float gripD(vec2 q) {
    return max(abs(q.x) - 4.5, max(12.0 - q.y, q.y - 40.0));
}

float guardD(vec2 q) {
    float yy = q.y - 44.5 - 0.012 * q.x * q.x;
    float bar = max(abs(q.x) - 20.0, abs(yy) - 4.0);
    return min(bar, length(vec2(abs(q.x) - 20.0, yy)) - 4.5);
}

float halfWidth(float y) {
    float yb = clamp((y - 49.0) / (dagger_h - 49.0), 0.0, 1.0);
    return mix(8.0, 0.0, pow(yb, 1.35));
}

float bladeD(vec2 q) {
    return max(abs(q.x) - halfWidth(q.y), max(49.0 - q.y, q.y - dagger_h));
}

float coverage(vec2 q) {
    return max(max(cover(pommelD(q)), cover(gripD(q))), max(cover(guardD(q)), cover(bladeD(q))));
}

vec4 paint(vec2 q) {
    float x = q.x;
    float y = q.y;
    vec3 col = vec3(0.0);
    float a = 0.0;
    float c = cover(pommelD(q));
    vec3 pommel = vec3(0.78, 0.55, 0.22) * (1.0 - 0.35 * smoothstep(-6.0, 6.0, x));
    col = mix(col, pommel, c);
    a = a + c * (1.0 - a);
    c = cover(gripD(q));
    vec3 grip = vec3(0.32, 0.18, 0.10) * (0.75 + 0.25 * step(0.5, fract(y / 5.0))) * (1.0 - 0.3 * smoothstep(-4.0, 4.0, x));
    col = mix(col, grip, c);
    a = a + c * (1.0 - a);
    c = cover(guardD(q));
    float yy = y - 44.5 - 0.012 * x * x;
    vec3 guard = vec3(0.85, 0.62, 0.25) * (0.7 + 0.3 * (1.0 - smoothstep(-3.0, 4.0, yy)));
    col = mix(col, guard, c);
    a = a + c * (1.0 - a);
    c = cover(bladeD(q));
    float yb = clamp((y - 49.0) / (dagger_h - 49.0), 0.0, 1.0);
    float side = x / max(halfWidth(y), 0.001);
    vec3 steel = mix(vec3(0.93, 0.95, 1.0), vec3(0.45, 0.50, 0.58), smoothstep(-0.2, 0.9, side));
    steel = mix(steel, vec3(0.62, 0.66, 0.74), 0.6 * exp(-1.6 * x * x));
    float edge = (side + 0.85) * 6.0;
    steel += vec3(1.0) * 0.35 * exp(-edge * edge);
    if (glint >= 0.0) {
        float g = (yb - glint) * 9.0;
        steel += vec3(1.0, 0.98, 0.9) * 0.9 * exp(-g * g);
    }
    col = mix(col, steel, c);
    a = a + c * (1.0 - a);
    return vec4(col * a, a);
}

void fragment() {
    vec2 px = UV * size;
    vec2 q = vec2(px.x - size.x * 0.5, px.y - (size.y - dagger_h));
    vec4 dagger = paint(q);
    float sum = 0.0;
    for (int i = 1; i <= 8; i++) {
        float k = float(i) / 8.0;
        sum += coverage(q + vec2(0.0, k * blur * 90.0)) * (1.0 - k) * 0.22;
    }
    float ta = clamp(sum, 0.0, 0.6) * blur;
    vec4 trail = vec4(vec3(0.85, 0.9, 1.0) * ta, ta);
    vec4 o = dagger + trail * (1.0 - dagger.a);
    COLOR = vec4(o.rgb / max(o.a, 0.0001), o.a * alpha);
}
)";

// As t goes from 0 to 1 the ring's radius grows from 0.1 to 0.9 while the whole flash dims by 1 -
// t, reaching zero at the end. The sine of four times the angle, made absolute, gives eight
// spikes. Cutting at radius 1 hides the square corners.
const char* const StabFx::FlashShader = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float t = 0.0;

void fragment() {
    vec2 uv = 2.0 * UV - 1.0;
    float r = length(uv);
    float ang = atan(uv.y, uv.x);
    float spikes = pow(abs(sin(4.0 * ang + 0.6)), 14.0) * (1.0 - smoothstep(0.0, 0.9, r));
    float core = exp(-9.0 * r * r);
    float k = (r - mix(0.1, 0.9, t)) * 9.0;
    float ring = 0.6 * exp(-k * k);
    float a = r > 1.0 ? 0.0 : (core + 0.8 * spikes + ring) * (1.0 - t);
    COLOR = vec4(vec3(1.0, 0.16, 0.10) * a, a);
}
)";

void StabFx::_Ready() {
    SetZIndex(1);
    _flashMat = Gfx::ShaderCache::Material(FlashShader);
    _flash = FxParts::Rect({-75, -75}, {150, 150}, _flashMat);
    _flash->Hide();
    // Children draw in the order they are added, so the flash lies under the dagger and the
    // particles lie over both.
    AddChild(_flash);
    _daggerMat = Gfx::ShaderCache::Material(DaggerShader);
    _daggerMat->SetShaderParameter("size", Vector2(DaggerW, DaggerH + TrailPx));
    _daggerMat->SetShaderParameter("dagger_h", DaggerH);
    _dagger = FxParts::Rect({}, {DaggerW, DaggerH + TrailPx}, _daggerMat);
    // Scaling and rotation act about this point, so the tip stays where Layout puts it while the
    // dagger is drawn at 0.74 and quivers.
    _dagger->SetPivotOffset({DaggerW / 2, DaggerH + TrailPx}); // the tip
    _dagger->SetScale({DaggerScale, DaggerScale});
    AddChild(_dagger);

    Emitter spray;
    spray.Amount = 46;
    spray.Lifetime = 0.75;
    spray.Spread = 80;
    spray.Gravity = {0, 900};
    spray.SpeedMin = 140, spray.SpeedMax = 330;
    spray.DampingMin = 20, spray.DampingMax = 60;
    spray.ScaleMin = 0.25f, spray.ScaleMax = 0.75f;
    spray.Curve = Vector2(1, 0.35f);
    spray.RampFirst = {0.85f, 0.05f, 0.06f, 1}, spray.RampMiddle = {0.55f, 0.02f, 0.03f, 0.95f}, spray.RampLast = {0.32f, 0, 0.01f, 0};
    _spray = spray.Make();
    AddChild(_spray);
    Emitter drops;
    drops.Amount = 10;
    drops.Lifetime = 0.9;
    drops.Explosiveness = 0.85f;
    drops.Box = Vector2(8, 4);
    drops.Direction = {0, 1};
    drops.Spread = 20;
    drops.Gravity = {0, 260};
    drops.SpeedMin = 10, drops.SpeedMax = 50;
    drops.ScaleMin = 0.55f, drops.ScaleMax = 0.9f;
    drops.RampFirst = {0.7f, 0.03f, 0.05f, 1}, drops.RampMiddle = {0.5f, 0.01f, 0.03f, 0.9f}, drops.RampLast = {0.3f, 0, 0.01f, 0};
    _drops = drops.Make();
    AddChild(_drops);
    Emitter mist;
    mist.Amount = 14;
    mist.Lifetime = 0.8;
    mist.Spread = 180;
    mist.Gravity = {0, -20}; // it drifts up
    mist.SpeedMin = 20, mist.SpeedMax = 70;
    mist.DampingMin = 40, mist.DampingMax = 80;
    mist.ScaleMin = 1.6f, mist.ScaleMax = 3;
    mist.Curve = Vector2(0.6f, 1); // it swells
    mist.RampFirst = {0.75f, 0.04f, 0.05f, 0.45f}, mist.RampMiddle = {0.5f, 0.02f, 0.03f, 0.25f}, mist.RampLast = {0.4f, 0, 0, 0};
    _mist = mist.Make();
    AddChild(_mist);
    // Sets the state for time zero, with the dagger 300 pixels up and fully transparent, so it
    // isn't drawn at rest before the first _Process.
    Layout();
}

void StabFx::_Process(double delta) {
    _t += float(delta) / UnitSec;
    Layout();
    // The dagger is already invisible at 1.0; the remaining 0.64 units, 0.8 s, leave the particles
    // time to finish.
    if (_t >= EndT) QueueFree();
}

void StabFx::Layout() {
    float a = std::min(_t, 1.0f);
    float blur, drop, rotation, glint, c = 0;
    if (a < FallT) {
        float b = a / FallT;
        blur = std::clamp(1.4f * b, 0.0f, 1.0f);
        drop = (1 - b * b) * -FallPx; // it accelerates down onto its rest
        rotation = 0;
        glint = b;
    } else {
        c = a - FallT;
        float g = std::clamp(c / 0.06f, 0.0f, 1.0f);
        // A cubic ease-out over 0.06 units, 75 ms: halfway through, g = 0.5 gives 0.875 * 24 = 21
        // pixels of depth.
        drop = (1 - (1 - g) * (1 - g) * (1 - g)) * SinkPx;
        blur = std::max(0.0f, 1 - 3 * g);
        // A damped quiver: 55 radians a second, decaying 9 a second.
        rotation = std::sin(c * UnitSec * 55) * std::exp(-c * UnitSec * 9) * 0.12f;
        glint = -1;
        // The latch fires the burst once, even if a long frame skips past the exact moment of
        // impact.
        if (!_hit) {
            _hit = true;
            _flash->Show();
            _mist->SetEmitting(true);
            _drops->SetEmitting(true);
            _spray->SetEmitting(true);
        }
    }
    // The rect's bottom centre is the tip, so subtracting half the width and the full height puts
    // the tip at (0, drop) in the node's space.
    _dagger->SetPosition({-DaggerW / 2, drop - (DaggerH + TrailPx)});
    _dagger->SetRotation(rotation);
    _daggerMat->SetShaderParameter("blur", blur);
    // Fades in over the first 0.05 units and out from 0.72 to 1.0; at a = 0.86 the dagger is half
    // transparent.
    _daggerMat->SetShaderParameter("alpha", (1 - std::clamp((a - 0.72f) / 0.28f, 0.0f, 1.0f)) * std::clamp(a / 0.05f, 0.0f, 1.0f));
    _daggerMat->SetShaderParameter("glint", glint);
    if (_hit && !_flashDone) {
        // The flash lasts 0.22 units, about 0.28 s after the hit, and is then hidden for good.
        float ft = std::clamp(c / 0.22f, 0.0f, 1.0f);
        _flashMat->SetShaderParameter("t", ft);
        if (ft >= 1) {
            _flashDone = true;
            _flash->Hide();
        }
    }
}

} // namespace Morvek::Game
