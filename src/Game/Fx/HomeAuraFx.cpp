/*
 * Draws the whole aura in one additive fragment shader on a rectangle hung from the character's
 * feet. The constructor tells the shader at what height the feet are, and Place uses the same
 * FeetV to position the rectangle, so the ring and the character's feet stay together. The
 * movement runs on the shader's TIME; the owner supplies position and fade.
 */
#include "Game/Fx/HomeAuraFx.h"

#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// Distances from the feet are stretched far more vertically, so the ring at 0.72 is a flat ellipse
// about 46 px by 15 px in half-axes. The runes are nine arcs turning along it. The column is cut
// to zero below the feet. The motes are three scrolling grids at different speeds, where a hash
// leaves roughly 42 % of the cells filled.
const char* const HomeAuraFx::AuraShader = R"(shader_type canvas_item;
render_mode blend_add;
uniform float fade = 0.0;
uniform float feet_v = 0.86;
uniform vec3 spirit = vec3(0.50, 0.84, 1.0);
uniform vec3 ember = vec3(1.0, 0.82, 0.45);

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

void fragment() {
    vec2 d = vec2((UV.x - 0.5) * 2.2, (UV.y - feet_v) * 9.0);
    float r = length(d);
    float pulse = 0.7 + 0.3 * sin(3.2 * TIME);
    float ring = exp(-26.0 * (r - 0.72) * (r - 0.72)) * pulse;
    float disc = 0.45 * exp(-2.2 * r * r);
    float runes = step(0.6, 0.5 + 0.5 * sin(9.0 * atan(d.y, d.x) + 1.8 * TIME)) * exp(-60.0 * (r - 0.72) * (r - 0.72)) * 0.6;
    float above = clamp((feet_v - UV.y) / feet_v, 0.0, 1.0);
    float cx = 3.6 * (UV.x - 0.5);
    float column = exp(-cx * cx) * smoothstep(0.0, 0.08, above) * (1.0 - above) * 0.32 * (0.8 + 0.2 * sin(2.3 * TIME + 9.0 * UV.y));
    float motes = 0.0;
    for (int i = 0; i < 3; i++) {
        float fi = float(i);
        vec2 g = vec2(7.0 * UV.x + 0.37 * fi, 6.0 * UV.y + TIME * (0.8 + 0.35 * fi) + 1.7 * fi);
        vec2 id = floor(g);
        vec2 f = fract(g) - 0.5;
        float h = hash(id + 13.0 * fi);
        vec2 off = vec2(h - 0.5, hash(id + 7.0 + fi) - 0.5) * 0.55;
        float mote = 1.0 - smoothstep(0.07, 0.13, length(f - off));
        motes += mote * step(0.58, h);
    }
    float mx = 3.8 * (UV.x - 0.5);
    motes *= (1.0 - smoothstep(feet_v - 0.2, feet_v + 0.04, UV.y)) * smoothstep(0.0, 0.3, UV.y) * exp(-mx * mx);
    vec3 col = spirit * (ring + disc + column) + ember * (motes + runes);
    float a = clamp(ring + disc + column + motes + runes, 0.0, 1.0) * fade;
    COLOR = vec4(col * fade, a);
}
)";

HomeAuraFx::HomeAuraFx() : ColorRect(Color::White()) {
    SetMouseFilter(MouseFilterEnum::Ignore);
    SetSize(Box);
    SetShowBehindParent(true);
    _mat = Gfx::ShaderCache::Material(AuraShader);
    _mat->SetShaderParameter("feet_v", FeetV);
    SetMaterial(_mat);
}

// For feet at (200, 300) the corner lands at about (129.6, 140.4), which leaves some 26 px below
// the feet for the near half of the ring.
void HomeAuraFx::Place(Vector2 feet, float fade) {
    SetPosition({feet.X - Box.X / 2.0f, feet.Y - Box.Y * FeetV});
    _mat->SetShaderParameter("fade", fade);
}

} // namespace Morvek::Game
