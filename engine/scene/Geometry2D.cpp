#include "engine/scene/Geometry2D.h"

namespace engine::Geometry2D {

namespace {
// Twice the signed area (shoelace); positive when the points turn counter-clockwise in x-right, y-up terms.
float SignedArea2(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].X * p[i].Y - p[i].X * p[j].Y;
    return a;
}

float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a - o).Cross(b - o); }

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Inclusive of edges, so a reflex vertex touching the ear blocks it.
    float d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}
} // namespace

bool IsPolygonClockwise(const std::vector<Vector2>& polygon) {
    return polygon.size() >= 3 && SignedArea2(polygon) < 0;
}

std::vector<int> TriangulatePolygon(const std::vector<Vector2>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return {};
    float area = SignedArea2(polygon);
    if (area == 0 || !std::isfinite(area)) return {};
    // Work on a positive-area winding.
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int(area > 0 ? i : n - 1 - i);

    std::vector<int> out;
    out.reserve((n - 2) * 3);
    size_t count = n;
    size_t guard = 2 * count; // passes without finding an ear before giving up
    for (size_t i = count - 1; count > 2;) {
        if (guard-- == 0) return {};
        size_t u = i;
        if (u >= count) u = 0;
        i = u + 1;
        if (i >= count) i = 0;
        size_t w = i + 1;
        if (w >= count) w = 0;
        Vector2 a = polygon[size_t(v[u])], b = polygon[size_t(v[i])], c = polygon[size_t(v[w])];
        float turn = Cross(a, b, c);
        bool ear = turn > 0;
        if (ear) {
            for (size_t k = 0; k < count && ear; ++k) {
                if (k == u || k == i || k == w) continue;
                Vector2 p = polygon[size_t(v[k])];
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) ear = false;
            }
        } else if (turn == 0) {
            // A collinear middle point adds nothing; drop it.
            v.erase(v.begin() + long(i));
            --count;
            guard = 2 * count;
            continue;
        }
        if (!ear) continue;
        out.push_back(v[u]);
        out.push_back(v[i]);
        out.push_back(v[w]);
        v.erase(v.begin() + long(i));
        --count;
        guard = 2 * count;
    }
    if (out.empty()) return {};
    return out;
}

} // namespace engine::Geometry2D
