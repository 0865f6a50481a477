/*
 * Holds canvas shaders as Godot source text and writes each one to its own file in the pack.
 * Nothing is compiled or run here: WriteShaders pairs every text with a file name and hands both
 * to PackOut. Textures, colours and other settings reach the shaders through uniforms, whose
 * defaults apply until something sets them. The dungeon and water shaders compute from world
 * pixels or tile coordinates rather than from the drawn piece alone, so a pattern can run on from
 * one piece to the next. The dungeon formulas have a CPU counterpart in Painter::Paint in
 * Scene.cpp, which needs the same edit when they change.
 */
#include "Shaders.h"

namespace Morvek::Pack {

namespace {

// Dungeon surfaces: the geometry page says per pixel how much is wall (r), cap (g) and accent (b); the
// rest is floor; alpha is coverage. Each material is sampled in world pixels so the surfaces run on
// seamlessly across tiles and sprites.
const char* DungeonSurface = R"(shader_type canvas_item;

uniform sampler2D geometry_tex;
uniform sampler2D floor_tex;
uniform sampler2D wall_tex;
uniform sampler2D cap_tex;
uniform sampler2D lava_tex;
uniform vec2 world_offset = vec2(0.0, 0.0);

varying vec2 world_px;

void vertex() {
    world_px = VERTEX + world_offset;
}

void fragment() {
    vec4 geo = texture(geometry_tex, UV);
    vec2 m = fract(world_px / 256.0);
    float wall_w = geo.r;
    float cap_w = geo.g;
    float lava_w = geo.b;
    float floor_w = clamp(1.0 - wall_w - cap_w - lava_w, 0.0, 1.0);
    vec3 floor_c = texture(floor_tex, m).rgb;
    vec3 wall_c = texture(wall_tex, m).rgb;
    vec3 cap_c = texture(cap_tex, m).rgb;
    vec2 flow = fract(world_px / 256.0 + vec2(TIME * 0.013, TIME * 0.007));
    float pulse = 0.85 + 0.15 * sin(TIME * 1.7 + world_px.x * 0.02 + world_px.y * 0.013);
    vec3 lava_c = texture(lava_tex, flow).rgb * pulse * 1.25;
    vec3 c = floor_c * floor_w + wall_c * wall_w + cap_c * cap_w + lava_c * lava_w;
    float total = max(floor_w + wall_w + cap_w + lava_w, 0.001);
    COLOR = vec4(c / total, geo.a * COLOR.a);
}
)";

// Hand-painted dungeon art: the painted page (art_tex) at the geometry's place, with a faint grain of
// the floor texture in world space so large painted areas do not look flat.
const char* HandpaintedDungeon = R"(shader_type canvas_item;

uniform sampler2D geometry_tex;
uniform sampler2D floor_tex;
uniform sampler2D art_tex;
uniform vec2 world_offset = vec2(0.0, 0.0);

varying vec2 world_px;

void vertex() {
    world_px = VERTEX + world_offset;
}

void fragment() {
    vec4 geo = texture(geometry_tex, UV);
    vec4 art = texture(art_tex, UV);
    vec3 grain = texture(floor_tex, fract(world_px / 256.0)).rgb;
    float lum = dot(grain, vec3(0.299, 0.587, 0.114));
    vec3 c = art.rgb * (0.8 + 0.4 * lum);
    COLOR = vec4(c, art.a * geo.a * COLOR.a);
}
)";

// Chunk water. The mask holds per tile (8 mask pixels each): r = water ground, g = open water (no coast
// graphic), b = wet (water shows through: open water and the transparent samples of coast graphics).
const char* WaterBody = R"(shader_type canvas_item;

uniform vec2 origin = vec2(0.0, 0.0);
uniform vec2 tiles = vec2(1.0, 1.0);
uniform vec4 deep_color : source_color = vec4(0.07, 0.2, 0.33, 1.0);
uniform vec4 shallow_color : source_color = vec4(0.16, 0.45, 0.55, 1.0);

float wave(vec2 p, float t) {
    return sin(p.x * 2.1 + t * 1.3) * 0.5 + sin(p.y * 1.7 - t * 1.1) * 0.5 + sin((p.x + p.y) * 3.3 + t * 2.0) * 0.25;
}

void fragment() {
    vec4 mask = texture(TEXTURE, UV);
    vec2 tile = origin + UV * tiles;
    float depth = smoothstep(0.2, 1.0, mask.g);
    vec3 c = mix(shallow_color.rgb, deep_color.rgb, depth);
    float w = wave(tile, TIME);
    float w2 = wave(tile * 2.3 + vec2(5.0, 3.0), TIME * 1.4);
    c += vec3(0.05, 0.08, 0.09) * w * (1.0 - depth * 0.5);
    float glint = smoothstep(1.05, 1.2, w2);
    c += vec3(0.35, 0.4, 0.4) * glint * 0.35;
    COLOR = vec4(c, clamp(mask.r * 1.2, 0.0, 1.0) * 0.92 * COLOR.a);
}
)";

// Shore: foam along the edge of the wet area, drawn above the coast graphics, breathing with the tide.
const char* WaterShore = R"(shader_type canvas_item;

uniform vec2 origin = vec2(0.0, 0.0);
uniform vec2 tiles = vec2(1.0, 1.0);
uniform vec4 foam_color : source_color = vec4(0.92, 0.96, 0.95, 1.0);

void fragment() {
    vec4 mask = texture(TEXTURE, UV);
    vec2 tile = origin + UV * tiles;
    float tide = 0.5 + 0.12 * sin(TIME * 0.9 + tile.x * 0.7 + tile.y * 0.5);
    float edge = 1.0 - smoothstep(0.0, 0.18, abs(mask.b - tide));
    float ripple = 0.5 + 0.5 * sin(tile.x * 9.0 + tile.y * 7.0 + TIME * 2.5);
    float inner = (1.0 - smoothstep(0.0, 0.12, abs(mask.b - tide - 0.22))) * 0.35 * ripple;
    float a = clamp(edge * 0.75 + inner, 0.0, 1.0) * mask.r;
    COLOR = vec4(foam_color.rgb, a * COLOR.a);
}
)";

// Arena starting spot: a rune circle in the team's colour that pulses and lights up when taken.
const char* BattleSpot = R"(shader_type canvas_item;

uniform vec4 team_color : source_color = vec4(1.0, 0.24, 0.75, 1.0);
uniform float phase = 0.0;
uniform float taken : hint_range(0.0, 1.0) = 0.0;

void fragment() {
    vec2 p = UV * 2.0 - vec2(1.0, 1.0);
    float d = length(p);
    float a = atan(p.y, p.x);
    float pulse = 0.5 + 0.5 * sin(TIME * 2.4 + phase);
    float ring = 1.0 - smoothstep(0.0, 0.06, abs(d - 0.82));
    float inner = 1.0 - smoothstep(0.0, 0.035, abs(d - 0.62));
    float runes = step(0.5, fract(a * 1.909859 + TIME * 0.15 + phase)) * (1.0 - smoothstep(0.0, 0.05, abs(d - 0.72)));
    float fill = (1.0 - smoothstep(0.55, 0.85, d)) * (0.12 + 0.35 * taken);
    float glow = (1.0 - smoothstep(0.6, 1.0, d)) * 0.25 * (0.4 + 0.6 * taken) * pulse;
    float alpha = clamp(ring * (0.65 + 0.35 * pulse) + inner * 0.5 + runes * 0.55 + fill + glow, 0.0, 1.0);
    vec3 c = mix(team_color.rgb, vec3(1.0, 1.0, 1.0), ring * taken * 0.45);
    COLOR = vec4(c, alpha * step(d, 1.0) * COLOR.a);
}
)";

// Arena title: a warm shine sweeping across the letters.
const char* BattleLabel = R"(shader_type canvas_item;

uniform float width = 320.0;
uniform float phase = 0.0;

varying vec2 local_px;

void vertex() {
    local_px = VERTEX;
}

void fragment() {
    vec4 c = COLOR;
    float sweep = fract(TIME * 0.25 + phase * 0.1) * 1.8 - 0.4;
    float x = local_px.x / max(width, 1.0) + local_px.y * 0.002;
    float band = 1.0 - smoothstep(0.0, 0.09, abs(x - sweep));
    c.rgb = mix(c.rgb, vec3(1.0, 0.97, 0.85), band * 0.55);
    COLOR = c;
}
)";

// Spectate curtain backdrop: drifting smoke over the base colour, a low glow and rising embers.
const char* SpectateCurtain = R"(shader_type canvas_item;

uniform vec4 base_color : source_color = vec4(0.063, 0.059, 0.063, 1.0);
uniform vec4 smoke_color : source_color = vec4(0.15, 0.145, 0.15, 1.0);
uniform vec4 glow_color : source_color = vec4(1.0, 0.72, 0.47, 1.0);
uniform vec4 ember_color : source_color = vec4(0.84, 0.25, 0.18, 1.0);
uniform float fade : hint_range(0.0, 1.0) = 1.0;
uniform vec2 rect_size = vec2(1280.0, 720.0);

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
    vec2 px = UV * rect_size;
    vec2 p = px / 220.0;
    float t = TIME * 0.06;
    float smoke = 0.0;
    float amp = 0.5;
    vec2 q = p + vec2(t, -t * 0.5);
    for (int i = 0; i < 5; i++) {
        smoke += noise(q) * amp;
        q = q * 2.03 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    vec3 c = mix(base_color.rgb, smoke_color.rgb, smoothstep(0.35, 0.85, smoke));
    float low = smoothstep(0.45, 1.0, UV.y);
    c += glow_color.rgb * low * low * 0.18 * (0.8 + 0.2 * sin(TIME * 0.7));
    vec2 cell = floor(vec2(px.x / 38.0, px.y / 38.0 + TIME * 1.3));
    float h = hash(cell);
    vec2 inside = fract(vec2(px.x / 38.0, px.y / 38.0 + TIME * 1.3)) - vec2(0.5, 0.5);
    float ember = step(0.93, h) * (1.0 - smoothstep(0.0, 0.09, length(inside + vec2(sin(TIME + h * 30.0) * 0.2, 0.0))));
    c += ember_color.rgb * ember * low * 1.4;
    float vignette = 1.0 - 0.55 * length(UV - vec2(0.5, 0.5));
    COLOR = vec4(c * vignette, fade * COLOR.a);
}
)";

// The logo on the curtain: a diagonal band of light crossing it while sweep runs from 0 to 1.
const char* SpectateLogo = R"(shader_type canvas_item;

uniform vec4 shine_color : source_color = vec4(1.0, 0.886, 0.706, 1.0);
uniform float sweep = -1.0;

void fragment() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    float pos = sweep * 1.6 - 0.3;
    float band = (1.0 - smoothstep(0.0, 0.07, abs(UV.x + (UV.y - 0.5) * 0.35 - pos))) * step(0.0, sweep);
    c.rgb = mix(c.rgb, shine_color.rgb, band * 0.65 * c.a);
    COLOR = c;
}
)";

// Effect enhancement: two atlas frames cross-faded, with heat shimmer, embers, bloom and colour grading.
const char* FxEnhance = R"(shader_type canvas_item;

uniform vec2 size = vec2(64.0, 64.0);
uniform vec2 frame = vec2(64.0, 64.0);
uniform float seed = 0.0;
uniform float heat = 0.0;
uniform float embers = 0.0;
uniform float bloom = 0.0;
uniform float grade = 0.0;
uniform float blend = 0.0;
uniform sampler2D tex_a;
uniform sampler2D tex_b;
uniform vec4 rect_a = vec4(0.0, 0.0, 1.0, 1.0);
uniform vec4 rect_b = vec4(0.0, 0.0, 1.0, 1.0);
uniform float mix_ab : hint_range(0.0, 1.0) = 0.0;

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233)) + seed * 7.31) * 43758.5453);
}

vec4 frame_at(sampler2D tex, vec4 rect, vec2 fuv) {
    vec2 inside = step(vec2(0.0, 0.0), fuv) * step(fuv, vec2(1.0, 1.0));
    vec2 uv = rect.xy + clamp(fuv, vec2(0.0, 0.0), vec2(1.0, 1.0)) * rect.zw;
    return texture(tex, uv) * inside.x * inside.y;
}

vec4 both(vec2 fuv) {
    return mix(frame_at(tex_a, rect_a, fuv), frame_at(tex_b, rect_b, fuv), mix_ab);
}

void fragment() {
    vec2 px = UV * size - (size - frame) * 0.5;
    vec2 fuv = px / frame;
    float shimmer = sin(fuv.y * 40.0 - TIME * 9.0 + seed) * 0.004 * heat;
    vec4 c = both(fuv + vec2(shimmer, 0.0));
    vec3 glow = vec3(0.0, 0.0, 0.0);
    float ga = 0.0;
    for (int i = 0; i < 8; i++) {
        float ang = float(i) * 0.785398;
        vec2 o = vec2(cos(ang), sin(ang)) * (3.0 / frame);
        vec4 s = both(fuv + o);
        glow += s.rgb * s.a;
        ga += s.a;
    }
    glow /= 8.0;
    ga /= 8.0;
    vec3 col = c.rgb + glow * bloom * 1.2;
    float alpha = max(c.a, ga * bloom * 0.6);
    col = mix(col, col * vec3(1.15, 0.95, 0.75), clamp(heat, 0.0, 1.0) * 0.5);
    float lum = dot(col, vec3(0.299, 0.587, 0.114));
    col = mix(vec3(lum, lum, lum), col, 1.0 + grade * 0.4);
    col = (col - 0.5) * (1.0 + grade * 0.25) + 0.5;
    vec2 cell = floor(vec2(UV.x * 14.0, UV.y * 14.0 + TIME * 2.2));
    float e = step(0.9, hash(cell)) * embers;
    vec2 ip = fract(vec2(UV.x * 14.0, UV.y * 14.0 + TIME * 2.2)) - vec2(0.5, 0.5);
    float spark = e * (1.0 - smoothstep(0.0, 0.12, length(ip))) * (1.0 - UV.y);
    col += vec3(1.0, 0.6, 0.25) * spark;
    alpha = clamp(alpha + spark, 0.0, 1.0);
    vec3 additive = col * alpha;
    COLOR = vec4(mix(col, additive, blend), alpha * COLOR.a);
}
)";

}

// The C++ build sees the shaders only as strings, so a mistake in one surfaces when the engine
// loads it. Some of their numbers depend on each other. In BattleSpot, 1.909859 is 12 / (2 * pi),
// which gives twelve rune arcs; a whole count keeps the pattern closed where atan jumps from pi to
// -pi. In SpectateLogo, sweep 0 to 1 moves the band from -0.3 to 1.3, beyond the slanted range of
// -0.175 to 1.175 widened by the band's 0.07, so it enters and leaves unseen. The default of -1
// hides it.
void WriteShaders(PackOut& out) {
    // A shader constant has to be listed here to be written. SpectateCurtain and FxEnhance place
    // embers by a scrolling grid whose expression appears twice, for the cell and for the position
    // inside it; both must scroll alike or sparks break up at cell borders. The curtain moves 1.3
    // cells of 38 pixels a second, about 49 pixels upward. FxEnhance may be drawn larger than its
    // frame to make room for glow: size 96 with frame 64 leaves 16 pixels on each side, where
    // frame_at returns zero instead of showing neighbouring atlas frames.
    const std::pair<const char*, const char*> files[] = {
        {"dungeon_surface", DungeonSurface}, {"handpainted_dungeon", HandpaintedDungeon},
        {"water_body", WaterBody}, {"water_shore", WaterShore},
        {"battle_spot", BattleSpot}, {"battle_label", BattleLabel},
        {"spectate_curtain", SpectateCurtain}, {"spectate_logo", SpectateLogo},
        {"fx_enhance", FxEnhance},
    };
    // The name becomes the file name: water_body is written to assets/shaders/water_body.gdshader,
    // so renaming an entry moves its file, and two entries with one name would share a path. The
    // std::string at the front is needed because name is a plain const char*, and two C strings
    // cannot be joined with +. Each raw literal starts with shader_type right after its opening
    // parenthesis, which puts that declaration at the head of the file, where Godot expects it
    // ahead of uniforms and functions.
    for (auto [name, code] : files) out.WriteText(std::string("assets/shaders/") + name + ".gdshader", code);
}

}
