#pragma once
// The particle emitters of the effect nodes, described by their numbers and built the one way: a soft dot
// from the shared cache, local coordinates, a colour ramp and a scale curve, and not emitting until told.
#include <optional>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CPUParticles2D.h"

namespace Morvek::Game {

struct Emitter {
    int Amount = 8;
    double Lifetime = 1;
    bool OneShot = true;
    float Explosiveness = 1;
    bool Additive = false;
    Vector2 Direction{0, -1};
    float Spread = 45; // degrees either side
    Vector2 Gravity;
    float SpeedMin = 0, SpeedMax = 0;
    float DampingMin = 0, DampingMax = 0;
    float ScaleMin = 1, ScaleMax = 1;
    std::optional<Vector2> Curve;   // scale over life: start, end
    Color RampFirst, RampMiddle, RampLast;
    bool ThreeColours = true;
    std::optional<Vector2> Box;     // emission rectangle's extents
    float AngularMin = 0, AngularMax = 0;
    float TangentialMin = 0, TangentialMax = 0;
    Vector2 Position;
    struct DotShape {
        int32_t Size = 24;
        float Mid = 0.35f, MidAlpha = 0.85f;
    } Dot;

    CPUParticles2D* Make(bool emitting = false) const;
};

} // namespace Morvek::Game
