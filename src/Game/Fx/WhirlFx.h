#pragma once
// The steel whirl's power: a spinning ring of blades round the character at waist height, seen from above
// as a flat ellipse, with a motion blur along the turn, a steel sheen, a blue bloom, wind ribbons and sparks.
// Two nodes: the back half (drawn behind the character) and the front half. Their owner places both every
// frame with the power's fade and frees them once it has faded out.
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node2D.h"
#include "engine/scene/Sprite2D.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/resources/Shader.h"
#include "engine/scene/resources/ShaderMaterial.h"

namespace Morvek::Game {

class WhirlFx : public Node2D {
public:
    static constexpr const char* StripPath = "res://assets/fx/torbellino_acero.png";
    static constexpr int Frames = 12;
    static constexpr double Fps = 30;
    static constexpr float Across = 198.4f; // the whirl's width in pixels
    static constexpr float Squash = 0.42f;  // height against width
    static constexpr float Lift = 35.2f;    // the centre above the given point
    static constexpr float CellW = 256;
    static const char* const ShaderCode;

    explicit WhirlFx(bool back);
    const bool Back;

    void Place(Vector2 point, float grow);
    Sprite2D* Sprite() const { return _sprite; }
    const Ref<ShaderMaterial>& Mat() const { return _mat; }

    void _Process(double delta) override;

private:
    Sprite2D* _sprite = nullptr;
    Ref<ShaderMaterial> _mat;
    double _t = 0;

    static inline Ref<Texture2D> _tex;
    static inline Ref<Shader> _shader;
};

} // namespace Morvek::Game
