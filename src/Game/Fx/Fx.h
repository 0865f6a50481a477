#pragma once
// The small engine resources that many effects share: one additive material, soft dots, colour ramps and
// value curves. Each is built on first request and kept for the rest of the run, so effects made by the
// dozen reuse the same objects (and batch together). Main thread only.
#include <map>
#include <tuple>

#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Curve.h"
#include "engine/scene/Gradient.h"
#include "engine/scene/GradientTexture2D.h"
#include "engine/scene/resources/CanvasItemMaterial.h"

namespace Morvek::Game {

class Fx {
public:
    // Additive blending, shared by every glowing effect.
    static const Ref<CanvasItemMaterial>& Additive();
    // A size x size white dot, opaque at its centre, `midAlpha` at the radius fraction `mid`, clear at its rim.
    static const Ref<GradientTexture2D>& SoftDot(int32_t size, float mid, float midAlpha);
    // first at 0, middle at 0.4, last at 1.
    static const Ref<Gradient>& Ramp(Color first, Color middle, Color last);
    static const Ref<Gradient>& Ramp(Color first, Color last);
    // A flat-ended curve from start (at 0) to end (at 1).
    static const Ref<engine::Curve>& Curve(float start, float end);

private:
    // Keys compare by exact value: a mid of 0.5 and one of 0.50001 are two dots.
    using ColorKey = std::tuple<float, float, float, float>;
    static ColorKey Key(Color c) { return {c.R, c.G, c.B, c.A}; }

    static inline Ref<CanvasItemMaterial> _additive;
    static inline std::map<std::tuple<int32_t, float, float>, Ref<GradientTexture2D>> Dots;
    static inline std::map<std::tuple<ColorKey, ColorKey, ColorKey>, Ref<Gradient>> Ramps;
    static inline std::map<std::tuple<ColorKey, ColorKey>, Ref<Gradient>> Ramps2;
    static inline std::map<std::tuple<float, float>, Ref<engine::Curve>> Curves;
};

} // namespace Morvek::Game
