#pragma once
// The swirl of dashes and golden sparkles that wobbles over a dizzy character's head. Its owner places it
// every frame with the dizzy fade and frees it once the fade has gone.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class DizzyFx : public ColorRect {
public:
    static constexpr Vector2 Box{108.8f, 60.8f};
    static const char* const DizzyShader;

    DizzyFx();
    // `centre`: the middle of the ring, in the parent's pixels; `fade` 0..1.
    void Place(Vector2 centre, float fade);
    const Ref<ShaderMaterial>& MaterialForTests() const { return _mat; }

private:
    Ref<ShaderMaterial> _mat;
};

} // namespace Morvek::Game
