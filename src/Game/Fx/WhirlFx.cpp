/*
 * Plays a strip of cells on a flattened sprite and lets a shader add the blur, glow, streaks and
 * sparks. The constructor fixes which half a node shows, Place sets its position and fade, and
 * _Process advances the cell and the spin. Texture and shader are shared by all instances, while
 * each has its own material, since the half, fade and cell are set per node.
 */
#include "Game/Fx/WhirlFx.h"

#include <cmath>

#include "Game/Fx/FxParts.h"
#include "Gfx/ShaderCache.h"

namespace Morvek::Game {

// Works in coordinates local to one cell: with frame 3 of 12, UV.x = 3.5 / 12 becomes 0.5. cell()
// returns transparent outside 0 to 1, so blur and halo never pick up the neighbouring cells. The
// colour is built premultiplied, so the fade must scale colour and alpha alike, as the last line
// does. The front and back masks add up to 1 across the soft seam, which lets the two nodes join
// without a gap.
const char* const WhirlFx::ShaderCode = R"(shader_type canvas_item;
render_mode blend_premul_alpha;
uniform float frames = 12.0;
uniform float frame = 0.0;
uniform float grow = 1.0;
uniform bool front = true;
uniform float spin = 0.0;

vec4 cell(sampler2D tex, vec2 l) {
    if (l.x < 0.0 || l.x > 1.0 || l.y < 0.0 || l.y > 1.0) return vec4(0.0);
    return texture(tex, vec2((l.x + frame) / frames, l.y));
}

float hash(float n) {
    return fract(sin(n) * 43758.5453123);
}

void fragment() {
    vec2 l = vec2(UV.x * frames - frame, UV.y);
    float seam = smoothstep(0.47, 0.53, l.y);
    float side = front ? seam : 1.0 - seam;
    vec2 p = l - 0.5;
    float r = 2.0 * length(p);
    float th = atan(p.y, p.x);
    vec4 blur = vec4(0.0);
    float wsum = 0.0;
    for (int i = 0; i <= 8; i++) {
        float k = float(i) / 8.0;
        float a = th + 0.42 * k;
        vec4 s = cell(TEXTURE, vec2(0.5) + 0.5 * r * vec2(cos(a), sin(a)));
        float w = 1.0 - 0.85 * k;
        blur += vec4(s.rgb * s.a, s.a) * w;
        wsum += w;
    }
    blur /= wsum;
    vec4 sharp = cell(TEXTURE, l);
    vec3 col = mix(1.15 * blur.rgb, 1.35 * sharp.rgb * sharp.a, 0.7);
    float alpha = max(1.4 * blur.a, sharp.a);
    col += vec3(0.75, 0.85, 1.0) * 0.8 * pow(max(0.0, cos(th - 2.0 * spin)), 18.0) * sharp.a;
    float sum = 0.0;
    for (int i = 0; i < 8; i++) {
        float b = float(i) * 0.78539816;
        sum += cell(TEXTURE, l + 0.02 * vec2(cos(b), sin(b))).a + 0.6 * cell(TEXTURE, l + 0.045 * vec2(cos(b + 0.39), sin(b + 0.39))).a;
    }
    float halo = clamp(sum / 12.8, 0.0, 1.0) * (1.0 - alpha);
    col += vec3(0.5, 0.72, 1.0) * 0.75 * halo;
    alpha = max(alpha, 0.35 * halo);
    float ring = smoothstep(0.55, 0.7, r) * (1.0 - smoothstep(0.96, 1.02, r));
    float streaks = 0.0;
    for (int i = 0; i < 3; i++) {
        float s = float(i);
        float bk = (r - (0.68 + 0.1 * s)) / 0.012;
        float band = exp(-bk * bk);
        float a = fract(th / 6.2831853 * (2.0 + s) - spin * (0.9 + 0.25 * s) + hash(s));
        streaks += band * smoothstep(0.0, 0.25, a) * (1.0 - smoothstep(0.35, 0.6, a));
    }
    col += vec3(0.82, 0.9, 1.0) * 0.55 * streaks * ring;
    alpha = max(alpha, 0.45 * streaks * ring);
    for (int i = 0; i < 20; i++) {
        float k = float(i);
        float life = fract(TIME * (0.9 + 0.8 * hash(k)) + hash(7.1 * k));
        float a0 = 6.2831853 * hash(3.3 * k) + 2.0 * spin;
        vec2 o = 0.38 * vec2(cos(a0), sin(a0));
        vec2 at = o + 0.1 * life * vec2(sin(a0), -cos(a0)) + 0.2 * life * o;
        vec2 d = p - at;
        float spark = exp(-dot(d, d) / 0.00009) * (1.0 - life);
        col += vec3(1.0, 0.66, 0.28) * 2.2 * spark;
        alpha = max(alpha, spark);
    }
    float g = grow * side;
    COLOR = vec4(col * g, alpha * g);
}
)";

WhirlFx::WhirlFx(bool back) : Back(back) {
    SetShowBehindParent(back);
    // The shader doubles as the mark that the shared parts are loaded, so the strip is requested
    // along with it.
    if (!_shader) {
        _tex = FxParts::Strip(StripPath);
        _shader = Gfx::ShaderCache::Get(ShaderCode);
    }
    _mat = MakeRef<ShaderMaterial>();
    _mat->SetShader(_shader);
    _mat->SetShaderParameter("frames", float(Frames));
    _mat->SetShaderParameter("front", !back);
    _sprite = new Sprite2D();
    if (_tex) _sprite->SetTexture(_tex);
    _sprite->SetHframes(Frames);
    _sprite->SetCentered(true);
    _sprite->SetMaterial(_mat);
    // 198.4 / 256 gives a scale of 0.775 across and, squashed, about 0.326 down.
    float k = Across / CellW;
    _sprite->SetScale({k, k * Squash});
    AddChild(_sprite);
}

// The fade reaches the picture only through the uniform; until the first call the shader's default
// of 1 shows the whirl in full.
void WhirlFx::Place(Vector2 point, float grow) {
    SetPosition(point - Vector2(0, Lift));
    _mat->SetShaderParameter("grow", grow);
}

void WhirlFx::_Process(double delta) {
    _t += delta;
    // From the accumulated time, so a long frame skips cells rather than slowing the spin.
    int f = int(std::fmod(std::floor(_t * Fps), double(Frames)));
    // Sprite and shader must get the same cell, because the shader subtracts `frame` to find its
    // local coordinates. At 0.5 s, 15 cells have passed and both get 3.
    _sprite->SetFrame(f);
    _mat->SetShaderParameter("frame", float(f));
    // One turn takes 36 cells, that is three runs of the strip or 1.2 s. The value is not wrapped,
    // so the shader's multiples of it run on without a jump.
    _mat->SetShaderParameter("spin", float(_t * Fps / 36 * Mathf::Tau));
}

} // namespace Morvek::Game
