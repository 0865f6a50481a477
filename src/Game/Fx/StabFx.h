#pragma once
// A stab on a character: a painted dagger falls onto it, sinks in and quivers, with a red flash, a blood
// spray, falling drops and a red mist. It runs its own timeline and frees itself at the end.
#include "Morvek.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class StabFx : public Node2D {
public:
    static constexpr float UnitSec = 1.25f;
    static constexpr float FallT = 0.2f;
    static constexpr float FallPx = 300;
    static constexpr float DaggerW = 44, DaggerH = 132;
    static constexpr float TrailPx = 90;
    static constexpr float SinkPx = 24;
    static constexpr float DaggerScale = 0.74f;
    static constexpr float EndT = 1.64f; // 2.05 s
    static const char* const DaggerShader;
    static const char* const FlashShader;

    float T() const { return _t; }
    bool Hit() const { return _hit; }
    ColorRect* Dagger() const { return _dagger; }
    ColorRect* Flash() const { return _flash; }
    const Ref<ShaderMaterial>& DaggerMat() const { return _daggerMat; }
    const Ref<ShaderMaterial>& FlashMat() const { return _flashMat; }
    CPUParticles2D* Spray() const { return _spray; }
    CPUParticles2D* Mist() const { return _mist; }
    CPUParticles2D* Drops() const { return _drops; }

    void _Ready() override;
    void _Process(double delta) override;
    void Layout();

private:
    float _t = 0;
    bool _hit = false;
    bool _flashDone = false;
    ColorRect* _dagger = nullptr;
    ColorRect* _flash = nullptr;
    Ref<ShaderMaterial> _daggerMat, _flashMat;
    CPUParticles2D* _spray = nullptr;
    CPUParticles2D* _mist = nullptr;
    CPUParticles2D* _drops = nullptr;
};

} // namespace Morvek::Game
