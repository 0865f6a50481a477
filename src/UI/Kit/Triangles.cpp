/*
 * Turns an outline into index triples and draws each triple as its own polygon.
 */
#include "UI/Kit/Triangles.h"

#include <array>

#include "engine/scene/Geometry2D.h"

namespace Morvek::UI {

std::vector<std::array<int, 3>> Chunk(const std::vector<int>& indices) {
    std::vector<std::array<int, 3>> out;
    // Adding to i, not subtracting from size(), keeps an empty list from wrapping around.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) out.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return out;
}

bool FillTriangles(CanvasItem* canvas, Color colour, const std::vector<Vector2>& points) {
    const auto triangles = Chunk(Geometry2D::TriangulatePolygon(points));
    for (const auto& t : triangles) {
        const size_t n = points.size();
        // The cast makes a negative index huge, so one comparison rejects both bad ends.
        if (size_t(t[0]) >= n || size_t(t[1]) >= n || size_t(t[2]) >= n) continue;
        canvas->DrawColoredPolygon({points[size_t(t[0])], points[size_t(t[1])], points[size_t(t[2])]}, colour);
    }
    return !triangles.empty();
}

}
