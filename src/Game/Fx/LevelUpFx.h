#pragma once
// A level gained: a violet ring opening on the floor, a column of light shooting up, a stream of violet
// sparks and one burst. It runs its own timeline and frees itself at the end.
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class LevelUpFx : public Node2D {
public:
    static constexpr float UnitSec = 2.6f;
    static constexpr float StreamStopT = 0.55f;
    static constexpr float EndT = 1.5769231f; // 4.1 s
    static const char* const RingShader;
    static const char* const BeamShader;

    float T() const { return _t; }
    const Ref<ShaderMaterial>& Ring() const { return _ring; }
    const Ref<ShaderMaterial>& Beam() const { return _beam; }
    CPUParticles2D* Sparks() const { return _sparks; }

    void _Ready() override;
    void _Process(double delta) override;

private:
    float _t = 0;
    Ref<ShaderMaterial> _ring, _beam;
    CPUParticles2D* _sparks = nullptr;
};

} // namespace Morvek::Game
