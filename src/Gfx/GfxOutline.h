#pragma once
// The hover outline of a GfxSprite: its frame drawn eight times one pixel off in every direction as a
// white silhouette, behind the sprite, leaving a one-pixel white rim. One material serves every outline.
#include <array>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Gfx {

class GfxSprite;

class GfxOutline : public Node2D {
public:
    static constexpr const char* Code = R"(shader_type canvas_item;
void fragment() {
    COLOR = vec4(1.0, 1.0, 1.0, texture(TEXTURE, UV).a);
}
)";
    static constexpr std::array<Vector2, 8> Offsets{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

    explicit GfxOutline(GfxSprite* of);

    // The white-silhouette material shared by all outlines, made on first use.
    static const Ref<ShaderMaterial>& SharedMaterial();

protected:
    void _Draw() override;

private:
    GfxSprite* _of;  // the parent sprite, which owns this node
};

} // namespace Morvek::Gfx
