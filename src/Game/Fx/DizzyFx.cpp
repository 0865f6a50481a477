/*
 * Draws a wobbling ring of dashes and five orbiting sparkles in one fragment shader on a plain
 * rectangle. The constructor sets up the material once; after that Place moves the rectangle and
 * passes the fade. The motion comes from the shader's TIME, so nothing here advances an animation
 * clock.
 */
#include "Game/Fx/DizzyFx.h"

#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// The sparkles sit 1.2566 rad apart, a fifth of a turn, and circle at 3.4 rad/s, about 1.85 s a
// lap. The sine of a sparkle's angle is both its height on the ellipse and its depth: negative is
// the far, upper side, drawn smaller and dimmer. Colour is gathered already multiplied by alpha,
// so the end divides it out again, with a floor of 0.0001 against division by zero.
const char* const DizzyFx::DizzyShader = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float aspect = 1.79;
uniform vec3 star = vec3(1.0, 0.78, 0.22);
uniform vec3 star_hot = vec3(1.0, 0.98, 0.85);
uniform vec3 swirl = vec3(0.78, 0.72, 1.0);

void sparkle(vec2 p, vec2 radii, float t, float fi, inout vec3 col, inout float alpha) {
    float k = 3.4 * t + 1.2566 * fi;
    float depth = sin(k);
    vec2 pos = vec2(cos(k), sin(k)) * radii;
    float size = mix(0.085, 0.15, 0.5 + 0.5 * depth) * (0.85 + 0.15 * sin(9.0 * t + fi));
    vec2 d = (p - pos) / size;
    float core = exp(-1.6 * dot(d, d));
    float twinkle = 0.75 + 0.25 * sin(11.0 * t + 2.0 * fi);
    vec2 ad = abs(d);
    float rays = (exp(-5.0 * ad.x) * exp(-0.7 * ad.y) + exp(-5.0 * ad.y) * exp(-0.7 * ad.x)) * exp(-0.55 * length(d));
    float s = clamp(1.3 * core + 0.8 * rays * twinkle, 0.0, 1.0) * mix(0.55, 1.0, 0.5 + 0.5 * depth);
    col = col * (1.0 - s) + mix(star, star_hot, core) * s;
    alpha = alpha * (1.0 - s) + s;
}

void fragment() {
    float t = TIME;
    vec2 c = vec2(0.5 + 0.035 * sin(2.1 * t), 0.56 + 0.04 * sin(3.3 * t));
    float tilt = 0.18 * sin(1.7 * t);
    vec2 q = (UV - c) * vec2(aspect, 1.0);
    float cs = cos(tilt);
    float sn = sin(tilt);
    vec2 p = vec2(cs * q.x - sn * q.y, sn * q.x + cs * q.y);
    vec2 radii = vec2(0.56, 0.22);
    vec2 e = p / radii;
    float r = length(e);
    float band = exp(-14.0 * (r - 1.0) * (r - 1.0));
    float dashes = 0.5 + 0.5 * sin(3.0 * atan(e.y, e.x) - 7.0 * t);
    float front = 0.55 + 0.45 * clamp(e.y, -1.0, 1.0);
    float alpha = clamp(0.7 * band * dashes * front, 0.0, 1.0);
    vec3 col = swirl * alpha;
    // Back to front: the sparkles behind the head first, then those before it.
    for (int i = 0; i < 5; i++) {
        if (sin(3.4 * t + 1.2566 * float(i)) < 0.0) sparkle(p, radii, t, float(i), col, alpha);
    }
    for (int i = 0; i < 5; i++) {
        if (sin(3.4 * t + 1.2566 * float(i)) >= 0.0) sparkle(p, radii, t, float(i), col, alpha);
    }
    COLOR = vec4(col / max(alpha, 0.0001), alpha * fade);
}
)";

DizzyFx::DizzyFx() : ColorRect(Color::White()) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetSize(Box);
    _mat = Gfx::ShaderCache::Material(DizzyShader);
    // About 1.79; it makes shader distances equal in both directions, so the tilt turns the ring
    // without skewing it.
    _mat->SetShaderParameter("aspect", Box.X / Box.Y);
    SetMaterial(_mat);
}

void DizzyFx::Place(Vector2 centre, float fade) {
    SetPosition(centre - Box / 2.0f);
    _mat->SetShaderParameter("fade", fade);
}

} // namespace Morvek::Game
