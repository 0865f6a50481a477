/*
 * Draws each vine as a tapered line with leaves, worked out afresh from the clock on every redraw.
 * Points turns a vine, a growth and a time into a spiral whose points are marked front or back,
 * and _Draw strokes the part that belongs to its node. Front and back nodes fit together when
 * Place gives both the same position and growth.
 */
#include "Game/Fx/VinesFx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace Morvek::Game {

namespace {
// _Draw takes a leaf's direction from the points on both sides, so an index must stay within 1 to
// Segments - 1.
constexpr std::array<int, 5> LeafPoints{3, 7, 11, 15, 19};
} // namespace

VinesFx::VinesFx(bool back) : Back(back) { SetShowBehindParent(back); }

void VinesFx::Place(Vector2 position, float grow) {
    SetPosition(position);
    _grow = grow;
    QueueRedraw();
}

void VinesFx::_Process(double) { QueueRedraw(); }

// The turn narrows upward: for the first vine 0.55 * 6 + 16.64 = 19.94 at the foot and 0.55 *
// 16.64 = 9.15 at the tip. Sway grows with v, so the foot stays still.
std::array<VinesFx::Point, VinesFx::Segments + 1> VinesFx::Points(const Vine& vine, float grow, double seconds) {
    std::array<Point, Segments + 1> out;
    float sway = std::sin(1.6f * float(seconds) + vine.Phase) * 1.6f;
    float rise = vine.Reach * Height * Ease(grow);
    for (int j = 0; j <= Segments; ++j) {
        float v = float(j) / Segments;
        float a = v * vine.Turns * Mathf::Tau + vine.Phase;
        float x = ((1 - v) * std::abs(vine.RootX) * 6 + (0.45f * (1 - v) + 0.55f) * Radius) * std::sin(a) +
                  (1 - v) * vine.RootX * Radius * 0.6f + sway * v;
        float y = 3 * std::cos(a) - rise * v;
        out[size_t(j)] = {{x, y}, std::cos(a) >= 0};
    }
    return out;
}

// Leaves reach full size at a growth of about 0.71: 5.2 at point 3, 3.6 at point 19.
float VinesFx::LeafSize(int m, float grow) {
    return std::clamp(1.4f * grow, 0.0f, 1.0f) * ((1 - float(m) / Segments) * 0.4f + 0.6f) * 5.5f;
}

void VinesFx::_Draw() {
    if (!(_grow > 0.001f)) return;
    double seconds = double(Time::GetTicksMsec()) / 1000.0;
    bool front = !Back;
    Color stem = Back ? StemDark : Stem;
    for (const Vine& vine : Vines) {
        auto pts = Points(vine, _grow, seconds);
        // A segment that crosses the body's edge belongs to both nodes, so the spiral has no gap there.
        auto owned = [&](int k) { return pts[size_t(k)].Front == front || pts[size_t(k) + 1].Front == front; };
        auto width = [&](int k) { return (1 - 0.55f * float(k) / Segments) * vine.Width; };
        for (int k = 0; k < Segments; ++k)
            if (owned(k)) DrawLine(pts[size_t(k)].At, pts[size_t(k) + 1].At, Outline, width(k) + 2, true);
        // A second pass, so no segment's outline covers its neighbour's stem.
        for (int k = 0; k < Segments; ++k)
            if (owned(k)) DrawLine(pts[size_t(k)].At, pts[size_t(k) + 1].At, stem, width(k), true);
        for (size_t i = 0; i < LeafPoints.size(); ++i) {
            int m = LeafPoints[i];
            // Unlike a segment, a leaf belongs to one node only.
            if (pts[size_t(m)].Front != front) continue;
            Vector2 d = pts[size_t(m) + 1].At - pts[size_t(m) - 1].At;
            Vector2 t = d.Length() > 0 ? d / d.Length() : Vector2();
            float s = i % 2 == 0 ? 1.0f : -1.0f;
            Vector2 dir = t * 0.4f + Vector2(-t.Y, t.X) * (0.8f * s);
            if (dir.Length() > 0) dir = dir / dir.Length();
            DrawLeaf(pts[size_t(m)].At, dir, LeafSize(m, _grow));
        }
    }
}

// `u` must have length 1: the diamond is 2 * size long and 1.4 * size wide.
void VinesFx::DrawLeaf(Vector2 at, Vector2 u, float size) {
    if (size < 0.5f) return;
    Vector2 mid = at + u * size, tip = at + u * (2 * size), side = Vector2(-u.Y, u.X) * (0.7f * size);
    std::vector<Vector2> quad{at, mid + side, tip, mid - side};
    DrawColoredPolygon(quad, Back ? LeafDark : Leaf);
    std::vector<Vector2> edge = quad;
    edge.push_back(at);
    DrawPolyline(edge, Outline, 1, true);
    DrawLine(at, tip, Back ? StemDark : Stem, 1, true);
}

} // namespace Morvek::Game
