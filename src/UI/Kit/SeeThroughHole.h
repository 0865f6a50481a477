#pragma once
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/resources/Shader.h"

namespace Morvek::UI {

// Cuts a transparent rectangle into a control's own drawing (not its children's), so a live view behind
// shows through it.
class SeeThroughHole {
public:
    static constexpr const char* Code = R"(shader_type canvas_item;
uniform vec4 hole = vec4(0.0);
varying vec2 local_pos;
void vertex() {
    local_pos = VERTEX;
}
void fragment() {
    float inside = step(hole.x, local_pos.x) * (1.0 - step(hole.x + hole.z, local_pos.x))
                 * step(hole.y, local_pos.y) * (1.0 - step(hole.y + hole.w, local_pos.y));
    COLOR.a *= 1.0 - inside;
}
)";

    // Gives the target its own material over the shared shader; no hole until Follow.
    static void Apply(Control* target);
    // Sets the hole to the hole control's global rectangle in the target's local pixels; nothing when the
    // target has no shader material.
    static void Follow(Control* target, Control* hole);

private:
    static const Ref<Shader>& SharedShader();
};

} // namespace Morvek::UI
