#pragma once
// The pool of blood a stab leaves on the floor under the character: it spreads after a short delay, dries
// darker, fades and frees itself. Drawn behind its parent.
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class BloodSplatFx : public Node2D {
public:
    static constexpr float SpreadSec = 2.2f;
    static const char* const SplatShader;

    float DelaySec = 0.25f; // before the splat shows

    ColorRect* Rect() const { return _rect; }
    const Ref<ShaderMaterial>& Mat() const { return _mat; }

    void _Ready() override;
    void _Process(double delta) override;

private:
    double _age = 0;
    Ref<ShaderMaterial> _mat;
    ColorRect* _rect = nullptr;
};

} // namespace Morvek::Game
