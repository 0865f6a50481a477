#include "Core/Models/TourStop.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Morvek::Core {

namespace {
// Village square, harbour, lake shore, oak wood, snowy pines, the east road: each glide stays inside its map.
constexpr std::array<TourStop, 6> Stops{{
    {1, 42, 50, 16, 2, 20},
    {7, 40, 56, 14, -4, 20},
    {8, 38, 47, 18, 3, 22},
    {2, 50, 38, 2, 16, 18},
    {4, 44, 60, 16, -6, 20},
    {6, 30, 52, 20, 0, 20},
}};
} // namespace

std::span<const TourStop> TourStop::All() { return Stops; }

engine::Vector2 TourStop::CameraPoint(float t) const {
    const float total = Seconds();
    float f = total > 0 && std::isfinite(t) ? std::clamp(t / total, 0.0f, 1.0f) : (t > 0 && total <= 0 ? 1.0f : 0.0f);
    f = f * f * (3 - 2 * f); // eased: no jolt when the glide starts or ends
    return {float(X) + GlideX * f, float(Y) + GlideY * f};
}

} // namespace Morvek::Core
