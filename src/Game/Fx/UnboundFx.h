#pragma once
// The unbound spirit's power: a column of animated flame from a strip, with heat haze and a warm bloom,
// standing in a turning ember ring with runes on the floor, embers rising and a burst of steel-grey sparks
// at the start. It plays an intro, holds its loop while the power lasts, plays an outro after End and then
// frees itself (Done).
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/scene/CPUParticles2D.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/gui/ColorRect.h"
#include "engine/scene/gui/TextureRect.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class UnboundFx : public Node2D {
public:
    static constexpr const char* StripPath = "res://assets/fx/espiritu_implacable.png";
    static constexpr int Cells = 25;
    static constexpr Vector2 RingAt{-83.2f, -32}; // the ring's corner: centred on the feet
    static const char* const ColumnShader;
    static const char* const RingShader;

    UnboundFx();
    void Restart();
    void End();
    void Place(Vector2 position);
    // The floor ring moves to `floor`, a node drawn before the figure and placed as this node's parent, so it
    // lies under the character rather than over it; it keeps this node's place and goes with it.
    void LayRingOn(Node2D* floor);
    bool Done = false;

    bool IsOn() const { return _on; }
    TextureRect* Column() const { return _column; }
    ColorRect* RingRect() const { return _ring; }
    const Ref<ShaderMaterial>& ColumnMat() const { return _mat; }
    const Ref<ShaderMaterial>& RingMat() const { return _ringMat; }
    CPUParticles2D* Embers() const { return _embers; }

    void _Process(double delta) override;
    void _ExitTree() override;

private:
    void Update();

    TextureRect* _column = nullptr;
    Ref<ShaderMaterial> _mat;
    ColorRect* _ring = nullptr;
    engine::WeakRef<ColorRect> _laidRing; // the ring while it lies on an owner's floor
    Ref<ShaderMaterial> _ringMat;
    CPUParticles2D* _embers = nullptr;
    double _t = 0;
    double _sinceEnd = 0;
    bool _on = true;

    static inline Ref<Texture2D> _tex;
    static inline Ref<Shader> _columnShader, _ringShader;
};

} // namespace Morvek::Game
