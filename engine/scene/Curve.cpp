/*
 * Keeps a list of points ordered by x and evaluates a smooth curve through them. Adding or
 * removing a point recomputes the linear tangents, since neighbours change, and raises the
 * version. Sample relies on that order to find the two points around an offset by binary search.
 */
#include "engine/scene/Curve.h"

#include <algorithm>

namespace engine {

int Curve::AddPoint(Vector2 position, float leftTangent, float rightTangent, TangentMode leftMode, TangentMode rightMode) {
    position.X = Mathf::Clamp(position.X, 0.0f, 1.0f);
    // A point whose x is already present goes after the existing ones: adding x 0.5 to 0, 0.5, 1
    // returns index 2.
    auto at = std::upper_bound(_points.begin(), _points.end(), position.X, [](float x, const Point& p) { return x < p.Position.X; });
    int index = int(at - _points.begin());
    _points.insert(at, Point{position, leftTangent, rightTangent, leftMode, rightMode});
    UpdateLinearTangents();
    ++_version;
    return index;
}

void Curve::RemovePoint(int index) {
    if (index < 0 || index >= GetPointCount()) return;
    _points.erase(_points.begin() + index);
    UpdateLinearTangents();
    ++_version;
}

void Curve::ClearPoints() {
    _points.clear();
    ++_version;
}

Vector2 Curve::GetPointPosition(int index) const {
    return index >= 0 && index < GetPointCount() ? _points[size_t(index)].Position : Vector2();
}

void Curve::UpdateLinearTangents() {
    // A linear tangent points straight at the neighbour.
    for (size_t i = 0; i < _points.size(); ++i) {
        Point& p = _points[i];
        // An end point has no neighbour on its outer side, so that tangent keeps its previous
        // value.
        if (p.LeftMode == TangentMode::Linear && i > 0) {
            Vector2 d = p.Position - _points[i - 1].Position;
            p.Left = d.X != 0 ? d.Y / d.X : 0;
        }
        if (p.RightMode == TangentMode::Linear && i + 1 < _points.size()) {
            Vector2 d = _points[i + 1].Position - p.Position;
            p.Right = d.X != 0 ? d.Y / d.X : 0;
        }
    }
}

float Curve::Sample(float offset) const {
    if (_points.empty()) return 0;
    if (offset <= _points.front().Position.X) return _points.front().Position.Y;
    if (offset >= _points.back().Position.X) return _points.back().Position.Y;
    // The checks above leave an offset strictly between the ends, so next is neither the first
    // point nor past the last.
    auto next = std::upper_bound(_points.begin(), _points.end(), offset, [](float x, const Point& p) { return x < p.Position.X; });
    const Point& b = *next;
    const Point& a = *(next - 1);
    float d = b.Position.X - a.Position.X;
    if (d <= 0) return b.Position.Y;
    float t = (offset - a.Position.X) / d;
    // A cubic Bezier whose inner control values follow the tangents a third of the way in.
    float y0 = a.Position.Y, y1 = a.Position.Y + d * a.Right / 3, y2 = b.Position.Y - d * b.Left / 3, y3 = b.Position.Y;
    float u = 1 - t;
    // For points (0, 0) and (1, 1) with zero tangents the inner values are 0 and 1, so t 0.25
    // gives 0.140625 + 0.015625 = 0.15625.
    return u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
}

} // namespace engine
