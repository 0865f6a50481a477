/*
 * Builds shader-drawn rectangles and loads textures for the effect nodes.
 */
#include "Game/Fx/FxParts.h"

#include "engine/core/GD.h"
#include "engine/scene/ResourceLoader.h"

namespace Morvek::Game {

// The rectangle comes back without a parent, so the caller must add it to the tree.
ColorRect* FxParts::Rect(Vector2 at, Vector2 size, const Ref<ShaderMaterial>& material) {
    auto* rect = new ColorRect(Color::White());
    rect->SetMouseFilter(Control::MouseFilterEnum::Ignore);
    rect->SetPosition(at);
    rect->SetSize(size);
    rect->SetMaterial(material);
    return rect;
}

// A missing texture gives null, which callers have to handle.
Ref<Texture2D> FxParts::Strip(const std::string& path) {
    if (ResourceLoader::Exists(path)) return ResourceLoader::Load<Texture2D>(path);
    GD::PushWarning("[fx] missing texture " + path);
    return nullptr;
}

} // namespace Morvek::Game
