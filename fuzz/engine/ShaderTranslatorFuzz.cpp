// Shaders come from the pack's files: any text translates or fails with a line and a message, never a crash.
#include "Core/Data/Splice.h"
#include "engine/servers/shader/ShaderTranslator.h"

#include <string>

namespace {

// The well-formed shader that Splice combines with the fuzz input. It mixes hinted uniforms, a
// varying, a constant, a helper function, a loop and a branch, so inputs built from it exercise
// more of the grammar than raw bytes do.
const std::string Valid = R"(shader_type canvas_item;
render_mode blend_add, unshaded;
uniform float pulse : hint_range(0.0, 1.0) = 0.0;
uniform vec3 glow : source_color = vec3(1.0, 0.32, 0.12);
uniform sampler2D noise : filter_linear, repeat_enable;
uniform sampler2D screen : hint_screen_texture;
varying vec2 lp;
const float K = 2.0;
float wave(float x) { return sin(x * K + TIME); }
void vertex() {
    lp = VERTEX;
    VERTEX += vec2(0.0, wave(lp.x) * 2.0);
}
void fragment() {
    vec4 c = texture(TEXTURE, UV) * COLOR;
    float p = pulse * c.a * texture(noise, lp * 0.01).r;
    for (int i = 0; i < 3; i++) { p += 0.01; }
    if (p > 0.5) { c.rgb = mix(c.rgb, glow, 0.32 * p); } else { c.rgb += texture(screen, SCREEN_UV).rgb * 0.1; }
    COLOR = c;
}
)";

void Translate(const std::string& code) {
    auto t = engine::shader::Translate(code);
    // A failure without a message counts as a bug; the trap makes the fuzzer keep the input as a
    // crash.
    if (!t.Ok && t.Error.empty()) __builtin_trap();
    // Success must give both stages, even when the text defines only one of vertex() and
    // fragment().
    if (t.Ok && (t.VertexSource.empty() || t.FragmentSource.empty())) __builtin_trap();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Translate(std::string(reinterpret_cast<const char*>(data), size));
    Translate(Morvek::Fuzz::Splice(Valid, data, size));
    return 0;
}
