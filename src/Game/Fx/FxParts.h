#pragma once
// Pieces the effect nodes are built from: a rectangle drawn wholly by its shader material, and an effect strip
// loaded from the pack (nothing, and a warning, when the pack lacks it).
#include <string>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

struct FxParts {
    // A white rectangle that ignores the mouse, at `at` with `size`, drawn by `material`.
    static ColorRect* Rect(Vector2 at, Vector2 size, const Ref<ShaderMaterial>& material);
    static Ref<Texture2D> Strip(const std::string& path);
};

} // namespace Morvek::Game
