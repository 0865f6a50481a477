#pragma once
// A critical hit on a character: two glowing cuts crossing as an X, a shock ring with a bruise, sparks and
// blood. It runs its own timeline and frees itself at the end.
#include <array>

#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class CritFx : public Node2D {
public:
    static constexpr float DurationSec = 0.95f; // seconds per timeline unit
    static constexpr std::array<float, 2> SlashStart{0.0f, 0.11f};
    static constexpr float SweepT = 0.13f;
    static constexpr float SlashW = 190, SlashH = 46;
    static constexpr float EndT = 1.6315789f; // 1.55 s
    static const char* const SlashShader;
    static const char* const WaveShader;

    float T() const { return _t; }
    bool Burst() const { return _burst; }
    const std::array<Ref<ShaderMaterial>, 2>& Slash() const { return _slash; }
    const Ref<ShaderMaterial>& Wave() const { return _wave; }
    CPUParticles2D* Sparks() const { return _sparks; }
    CPUParticles2D* Blood() const { return _blood; }

    void _Ready() override;
    void _Process(double delta) override;
    void Layout();

private:
    float _t = 0;
    std::array<Ref<ShaderMaterial>, 2> _slash;
    Ref<ShaderMaterial> _wave;
    CPUParticles2D* _sparks = nullptr;
    CPUParticles2D* _blood = nullptr;
    bool _burst = false;
};

} // namespace Morvek::Game
