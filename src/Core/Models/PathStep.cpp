#include "Core/Models/PathStep.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Morvek::Core {

namespace {
struct Dir {
    uint8_t Heading;
    int32_t Dx, Dy;
};
constexpr std::array<Dir, 4> Dirs{{{1, 0, -1}, {2, 1, 0}, {3, 0, 1}, {4, -1, 0}}};

int64_t Manhattan(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return std::llabs(ax - bx) + std::llabs(ay - by); }

bool FitsInt32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }
} // namespace

std::optional<uint8_t> PathStep::Toward(engine::Vector2i from, engine::Vector2i to, const TileTest& walkable, int32_t limit) {
    limit = std::min(limit, MaxLimit);
    if (limit <= 0 || from == to || !walkable) return std::nullopt;

    // The search stays within `limit` steps, so a (2 limit + 1)^2 grid centred on `from` holds every tile it can see.
    const int32_t side = 2 * limit + 1;
    struct Seen {
        uint8_t First = 0;  // heading of the first step that reached the tile; 0 = not reached
        int32_t Depth = 0;
    };
    std::vector<Seen> seen(size_t(side) * size_t(side));
    auto cell = [&](int32_t dx, int32_t dy) -> Seen& { return seen[size_t(dy + limit) * size_t(side) + size_t(dx + limit)]; };

    // Steps along the longer way to the target are tried first, so among equally short paths the walk looks direct.
    const int64_t ddx = int64_t(to.X) - from.X, ddy = int64_t(to.Y) - from.Y;
    std::array<Dir, 4> order = Dirs;
    auto rank = [&](const Dir& d) {
        const int64_t along = d.Dx * ddx + d.Dy * ddy;  // > 0 when the step gets nearer
        const bool major = (d.Dx != 0) == (std::llabs(ddx) >= std::llabs(ddy));
        return along > 0 ? (major ? 0 : 1) : (along == 0 ? 2 : 3);
    };
    std::stable_sort(order.begin(), order.end(), [&](const Dir& a, const Dir& b) { return rank(a) < rank(b); });

    struct Node {
        int32_t Dx, Dy;
    };
    std::vector<Node> queue;
    queue.reserve(seen.size());
    queue.push_back({0, 0});
    cell(0, 0).First = 255;  // the start: reached, no first step

    int64_t bestDistance = Manhattan(from.X, from.Y, to.X, to.Y);
    uint8_t best = 0;
    for (size_t head = 0; head < queue.size(); ++head) {
        const Node n = queue[head];
        const Seen here = cell(n.Dx, n.Dy);
        if (here.Depth >= limit) continue;
        for (const Dir& d : order) {
            const int32_t nx = n.Dx + d.Dx, ny = n.Dy + d.Dy;
            if (std::abs(nx) + std::abs(ny) > limit) continue;
            Seen& next = cell(nx, ny);
            if (next.First != 0) continue;
            const int64_t wx = int64_t(from.X) + nx, wy = int64_t(from.Y) + ny;
            if (!FitsInt32(wx) || !FitsInt32(wy) || !walkable({int32_t(wx), int32_t(wy)})) {
                next.First = 254;  // looked at, not walkable
                continue;
            }
            next.First = here.First == 255 ? d.Heading : here.First;
            next.Depth = here.Depth + 1;
            const int64_t distance = Manhattan(wx, wy, to.X, to.Y);
            if (distance == 0) return next.First;
            // Breadth-first: the first tile found at a distance is also the one reached in the fewest steps.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = next.First;
            }
            queue.push_back({nx, ny});
        }
    }
    if (best == 0) return std::nullopt;
    return best;
}

} // namespace Morvek::Core
