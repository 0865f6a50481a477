#pragma once
// Shaders in the engine's shading language, written like the game's inline and pack shaders, used
// by the translation tests and (compiled for real) by the renderer tests.
#include <string>
#include <vector>

namespace testshaders {

struct Source {
    const char* Name;
    const char* Code;
};

// A white silhouette of the texture.
inline constexpr const char* Outline = R"(shader_type canvas_item;
void fragment() {
    COLOR = vec4(1.0, 1.0, 1.0, texture(TEXTURE, UV).a);
}
)";

// p scales with alpha, so fully transparent pixels gain no glow. With pulse 1, alpha 1 and red
// 0.5, red becomes 0.5 + 0.32 * 0.5 + 0.16 = 0.82.
inline constexpr const char* Boost = R"(shader_type canvas_item;
uniform float pulse : hint_range(0.0, 1.0) = 0.0;
uniform vec3 glow : source_color = vec3(1.0, 0.32, 0.12);
void fragment() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    float p = pulse * c.a;
    c.rgb = mix(c.rgb, glow, 0.32 * p) + glow * 0.16 * p;
    COLOR = c;
}
)";

// lp carries VERTEX into the fragment stage. At fade 0, or where lp.y exceeds feet_y + 1, on is 0
// and the colour passes unchanged.
inline constexpr const char* Home = R"(shader_type canvas_item;
uniform float fade = 0.0;
uniform float feet_y = 0.0;
uniform float tile = 64.0;
uniform vec3 spirit : source_color = vec3(0.55, 0.86, 1.0);
uniform vec3 ember : source_color = vec3(1.0, 0.84, 0.48);
varying vec2 lp;
void vertex() {
    lp = VERTEX;
}
void fragment() {
    vec4 c = COLOR;
    float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    float on = step(lp.y, feet_y + 1.0) * step(0.0001, fade);
    float up = (feet_y - lp.y) / tile;
    float rings = pow(0.5 + 0.5 * sin(9.0 * up - 6.0 * TIME), 8.0);
    float breathe = 0.5 + 0.5 * sin(3.0 * TIME);
    vec3 col = mix(c.rgb, spirit * (0.55 + luma), 0.55 * fade) + ember * rings * 0.6 * fade + spirit * (0.12 + 0.12 * breathe) * fade;
    COLOR = vec4(mix(c.rgb, col, on), c.a);
}
)";

// The far edges are exclusive: (10, 20, 30, 40) clears x from 10 to just under 40 and y from 20 to
// just under 60. All zeros clears nothing.
inline constexpr const char* Hole = R"(shader_type canvas_item;
// x, y, width, height in the item's local pixels
uniform vec4 hole;
varying vec2 lp;
void vertex() { lp = VERTEX; }
void fragment() {
    bool inside = lp.x >= hole.x && lp.x < hole.x + hole.z && lp.y >= hole.y && lp.y < hole.y + hole.w;
    COLOR.a *= inside ? 0.0 : 1.0;
}
)";

// w shrinks to 0 at both ends of the arc, where max(w, 0.001) keeps the division finite.
inline constexpr const char* Slash = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float sweep = 0.0;
uniform float fade = 1.0;
void fragment() {
    float x = UV.x;
    float y = 2.0 * UV.y - 1.0;
    float c = 0.45 * (x - 0.5) * (x - 0.5) * 4.0 - 0.3;
    float w = pow(sin(PI * clamp(x, 0.0, 1.0)), 0.8) * 0.55;
    float d = abs(y - c) / max(w, 0.001);
    float body = 1.0 - smoothstep(0.55, 1.0, d);
    float core = exp(-7.0 * d * d);
    float a = (0.6 * body + core) * step(x, sweep) * fade;
    COLOR = vec4(vec3(1.0, 0.9, 0.7) * a, a);
}
)";

// blur averages 12 samples, 30 degrees apart, on a ring of radius 4 * texel. A fade of 0 removes
// the darkening but not the blur.
inline constexpr const char* Vignette = R"(shader_type canvas_item;
uniform sampler2D screen_tex : hint_screen_texture, filter_linear_mipmap;
uniform float fade = 1.0;
uniform vec2 texel = vec2(0.001);
const int SAMPLES = 12;
vec3 blur(vec2 uv) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < SAMPLES; i++) {
        float a = TAU * float(i) / float(SAMPLES);
        sum += texture(screen_tex, uv + vec2(cos(a), sin(a)) * texel * 4.0).rgb;
    }
    return sum / float(SAMPLES);
}
void fragment() {
    vec2 d = SCREEN_UV - vec2(0.5);
    float v = 1.0 - smoothstep(0.3, 0.9, length(d));
    COLOR = vec4(blur(SCREEN_UV) * mix(1.0, v, fade), 1.0);
}
)";

inline constexpr const char* Veil = R"(shader_type canvas_item;
uniform sampler2D open_cells : filter_nearest;
uniform sampler2D map_cells : filter_nearest, repeat_disable;
uniform vec4 sea : source_color = vec4(0.1, 0.2, 0.3, 1.0);
void fragment() {
    float open = texture(open_cells, UV).r;
    float known = texture(map_cells, UV).r;
    COLOR = mix(sea, COLOR, max(open, known * 0.5));
}
)";

// With frames 12 and frame 3, UV.x 0.3 gives l.x = 0.6, which cell maps back to (0.6 + 3) / 12 =
// 0.3. Outside 0 to 1 cell returns transparent, which keeps neighbouring frames out.
inline constexpr const char* Whirl = R"(shader_type canvas_item;
render_mode blend_premul_alpha;
uniform float frames = 12.0;
uniform float frame = 0.0;
uniform float grow = 1.0;
uniform bool front = true;
uniform float spin = 0.0;
float hash(float n) { return fract(sin(n) * 43758.5453123); }
vec4 cell(vec2 l) {
    if (l.x < 0.0 || l.x > 1.0 || l.y < 0.0 || l.y > 1.0) return vec4(0.0);
    return texture(TEXTURE, vec2((l.x + frame) / frames, l.y));
}
void fragment() {
    vec2 l = vec2(UV.x * frames - frame, UV.y);
    vec4 c = cell(l);
    float side = front ? step(0.5, l.y) : 1.0 - step(0.5, l.y);
    float a = c.a * side * grow * (0.9 + 0.1 * hash(spin));
    COLOR = vec4(c.rgb * a, a);
}
)";

// cells / 2 is integer division: 9 gives column 4, so zone 3 admits columns 1 to 7. Where two grid
// lines cross edge is 2, hence the clamp.
inline constexpr const char* Zone = R"(shader_type canvas_item;
uniform int cells = 9;
uniform int zone = 3;
uniform float fade = 0.0;
uniform vec2 hover = vec2(-1.0, -1.0);
void fragment() {
    vec2 g = UV * float(cells);
    vec2 f = fract(g);
    float edge = step(f.x, 0.04) + step(f.y, 0.04);
    float inZone = step(abs(floor(g.x) - float(cells / 2)), float(zone));
    COLOR = vec4(0.8, 0.1, 0.1, clamp(edge, 0.0, 1.0) * inZone * fade);
}
)";

// Built on the first call and kept, so the reference stays valid. Looping tests cover a new shader
// only once it is listed here.
inline const std::vector<Source>& All() {
    static const std::vector<Source> all{{"Outline", Outline}, {"Boost", Boost}, {"Home", Home},   {"Hole", Hole},
                                         {"Slash", Slash},     {"Vignette", Vignette}, {"Veil", Veil}, {"Whirl", Whirl},
                                         {"Zone", Zone}};
    return all;
}

} // namespace testshaders
