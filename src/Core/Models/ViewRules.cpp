/*
 * Stateless view geometry; sizes that are not finite and positive are replaced before they are
 * used.
 */
#include "Core/Models/ViewRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Morvek::Core {

namespace {
float Size(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
} // namespace

float ViewRules::Zoom(float viewWidth) {
    if (!std::isfinite(viewWidth) || viewWidth <= 0) return DefaultZoom;
    // A width of 744 gives 744 / 1488 = 0.5; 200 would give about 0.13 and is held at MinZoom.
    return std::clamp(viewWidth / VisibleWidth, MinZoom, MaxZoom);
}

bool ViewRules::KeepsOrigin(engine::Vector2i arrival, engine::Vector2i origin) {
    // Widened first, because the difference of two 32-bit coordinates can overflow.
    const int64_t dx = int64_t(arrival.X) - origin.X, dy = int64_t(arrival.Y) - origin.Y;
    return std::llabs(dx) <= KeepOriginTiles && std::llabs(dy) <= KeepOriginTiles;
}

engine::Rect2 ViewRules::Watermark(float width, float height) {
    const float w = Size(width), h = Size(height);
    const float mw = w * WatermarkShare, mh = h * WatermarkShare;
    return {(w - mw) / 2, (h - mh) / 2, mw, mh};
}

} // namespace Morvek::Core
