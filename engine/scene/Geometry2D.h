#pragma once
// 2D geometry helpers.
#include <vector>

#include "engine/core/Math.h"

namespace engine::Geometry2D {

// Triangles of a simple polygon (either winding) as a flat list of point indices, three per
// triangle; empty when the polygon has fewer than three points, no area, or cannot be cut into ears.
std::vector<int> TriangulatePolygon(const std::vector<Vector2>& polygon);

bool IsPolygonClockwise(const std::vector<Vector2>& polygon);

} // namespace engine::Geometry2D
