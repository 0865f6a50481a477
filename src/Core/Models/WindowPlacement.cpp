#include "Core/Models/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace Morvek::Core {

namespace {
// Lower bound first: when the bounds cross (a window larger than its parent) it wins.
float ClampLow(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
} // namespace

engine::Vector2 WindowPlacement::Place(engine::Rect2 area, engine::Rect2 parent, engine::Vector2 size) {
    float x = std::nearbyint(area.Position.X + (area.Size.X - size.X) / 2);
    float y = std::nearbyint(area.Position.Y + (area.Size.Y - size.Y) / 2);
    return {ClampLow(x, parent.Position.X, parent.Position.X + parent.Size.X - size.X),
            ClampLow(y, parent.Position.Y, parent.Position.Y + parent.Size.Y - size.Y)};
}

} // namespace Morvek::Core
