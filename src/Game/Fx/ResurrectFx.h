#pragma once
// A character brought back: golden crosses rising from the feet, a halo opening on the ground, a column of
// light coming down and golden motes drifting up. It runs its own timeline and frees itself at the end.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class ResurrectFx : public Node2D {
public:
    static constexpr float UnitSec = 2.4f;
    static constexpr Vector2 Area{260, 400};
    static constexpr float MotesStopT = 0.6f;
    static constexpr float EndT = 1.625f; // 3.9 s
    static const char* const CrossShader;

    float T() const { return _t; }
    const Ref<ShaderMaterial>& Mat() const { return _mat; }
    CPUParticles2D* Motes() const { return _motes; }

    void _Ready() override;
    void _Process(double delta) override;

private:
    float _t = 0;
    Ref<ShaderMaterial> _mat;
    CPUParticles2D* _motes = nullptr;
};

} // namespace Morvek::Game
