#pragma once
// The blue ring, golden runes, light column and rising motes around a character on the way home; drawn
// behind the character, placed every frame by its owner with the homing fade.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class HomeAuraFx : public ColorRect {
public:
    static constexpr Vector2 Box{140.8f, 185.6f};
    static constexpr float FeetV = 0.86f; // height fraction of the rectangle where the feet stand
    static const char* const AuraShader;

    HomeAuraFx();
    // `feet`: where the character stands, in the parent's pixels; `fade` 0..1.
    void Place(Vector2 feet, float fade);
    const Ref<ShaderMaterial>& MaterialForTests() const { return _mat; }

private:
    Ref<ShaderMaterial> _mat;
};

} // namespace Morvek::Game
