/*
 * Makes a rectangle of a control transparent with a shader material. Apply must come first to
 * install the material; Follow then writes the rectangle into it, and has to be called again
 * whenever either control moves or changes size.
 */
#include "UI/Kit/SeeThroughHole.h"

#include <algorithm>

#include "Gfx/ShaderCache.h"
#include "engine/core/Math.h"
#include "engine/scene/resources/ShaderMaterial.h"
#include "engine/servers/shader/ShaderTranslator.h"

namespace Morvek::UI {

const Ref<Shader>& SeeThroughHole::SharedShader() {
    // Made on the first call and then shared; the rectangle is stored per material, so targets can
    // have different holes.
    static const Ref<Shader> shader = Gfx::ShaderCache::Get(Code);
    return shader;
}

void SeeThroughHole::Apply(Control* target) {
    auto material = MakeRef<ShaderMaterial>();
    material->SetShader(SharedShader());
    target->SetMaterial(material);
}

void SeeThroughHole::Follow(Control* target, Control* hole) {
    auto material = std::dynamic_pointer_cast<ShaderMaterial>(target->Material());
    if (!material) return;
    Rect2 g = hole->GetGlobalRect();
    Transform2D inv = target->GetGlobalTransform().AffineInverse();
    // A rotated target tilts the rectangle, so all four corners are mapped and their bounding box
    // is taken. With the target at (100, 50) and scale 2, a hole at (140, 90) of 80 by 40 becomes
    // (20, 20) of 40 by 20.
    Vector2 corners[4] = {inv.Xform(g.Position), inv.Xform(g.Position + Vector2(g.Size.X, 0)), inv.Xform(g.Position + Vector2(0, g.Size.Y)),
                          inv.Xform(g.Position + g.Size)};
    Vector2 lo = corners[0], hi = corners[0];
    for (Vector2 c : corners) {
        lo = {std::min(lo.X, c.X), std::min(lo.Y, c.Y)};
        hi = {std::max(hi.X, c.X), std::max(hi.Y, c.Y)};
    }
    material->SetShaderParameter("hole", Rect2(lo, hi - lo));
}

} // namespace Morvek::UI
