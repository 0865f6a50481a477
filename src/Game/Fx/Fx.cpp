/*
 * Looks up each resource by its parameters and builds it on a miss. A map lookup inserts an empty
 * Ref, which is then filled in place and returned by reference; std::map never moves its entries,
 * so earlier references stay valid as more are added. Since callers share the objects, changing a
 * returned one changes it for its other users too.
 */
#include "Game/Fx/Fx.h"

namespace Morvek::Game {

const Ref<CanvasItemMaterial>& Fx::Additive() {
    if (!_additive) {
        _additive = MakeRef<CanvasItemMaterial>();
        _additive->SetBlendMode(CanvasItemMaterial::BlendModeEnum::Add);
    }
    return _additive;
}

// The gradient holds white throughout and varies alpha alone, so tinting is left to the user of
// the dot.
const Ref<GradientTexture2D>& Fx::SoftDot(int32_t size, float mid, float midAlpha) {
    Ref<GradientTexture2D>& dot = Dots[{size, mid, midAlpha}];
    if (dot) return dot;
    auto gradient = MakeRef<Gradient>();
    gradient->SetOffsets({0.0f, 1.0f});
    gradient->SetColors({Color(1, 1, 1, 1), Color(1, 1, 1, 0)});
    gradient->AddPoint(mid, Color(1, 1, 1, midAlpha));
    dot = MakeRef<GradientTexture2D>();
    dot->SetGradient(gradient);
    dot->SetWidth(size);
    dot->SetHeight(size);
    dot->SetFill(GradientTexture2D::FillEnum::Radial);
    // The fill runs from the centre to the middle of the right edge, so gradient offset 1 falls at
    // half the width: 12 px out for a size of 24.
    dot->SetFillFrom(Vector2(0.5f, 0.5f));
    dot->SetFillTo(Vector2(1.0f, 0.5f));
    return dot;
}

const Ref<Gradient>& Fx::Ramp(Color first, Color middle, Color last) {
    Ref<Gradient>& ramp = Ramps[{Key(first), Key(middle), Key(last)}];
    if (!ramp) {
        ramp = MakeRef<Gradient>();
        ramp->SetOffsets({0.0f, 1.0f});
        ramp->SetColors({first, last});
        ramp->AddPoint(0.4f, middle);
    }
    return ramp;
}

// Kept in its own map, as its gradient has no point at 0.4 and differs from a three-colour ramp
// with the same ends.
const Ref<Gradient>& Fx::Ramp(Color first, Color last) {
    Ref<Gradient>& ramp = Ramps2[{Key(first), Key(last)}];
    if (!ramp) {
        ramp = MakeRef<Gradient>();
        ramp->SetOffsets({0.0f, 1.0f});
        ramp->SetColors({first, last});
    }
    return ramp;
}

const Ref<engine::Curve>& Fx::Curve(float start, float end) {
    Ref<engine::Curve>& curve = Curves[{start, end}];
    if (!curve) {
        curve = MakeRef<engine::Curve>();
        // Zero tangents at both ends make the value ease away and ease in: from 1 to 0.2 it passes
        // 0.6 halfway.
        curve->AddPoint(Vector2(0, start), 0, 0, engine::Curve::TangentMode::Free, engine::Curve::TangentMode::Free);
        curve->AddPoint(Vector2(1, end), 0, 0, engine::Curve::TangentMode::Free, engine::Curve::TangentMode::Free);
    }
    return curve;
}

} // namespace Morvek::Game
