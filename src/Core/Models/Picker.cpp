#include "Core/Models/Picker.h"

#include <cmath>

namespace Morvek::Core {

namespace {
int32_t ColumnBias(int32_t x) { return ((x % 21) + 21) % 21; }
// True when a is drawn in front of b.
bool InFront(const PickCandidate& a, const PickCandidate& b) {
    if (a.TileY != b.TileY) return a.TileY > b.TileY;
    return ColumnBias(a.TileX) > ColumnBias(b.TileX);
}
} // namespace

Picker::Picker(engine::Vector2 point, float cell)
    : _point(point), _cell(cell), _valid(std::isfinite(point.X) && std::isfinite(point.Y) && std::isfinite(cell) && cell > 0) {}

void Picker::Offer(const PickCandidate& c) {
    if (!_valid) return;
    // Compared as offsets from the candidate, so huge or non-finite drawn places simply miss.
    const float dx = _point.X - c.X, dy = c.Y - _point.Y;
    if (!(dx >= 0 && dx < _cell && dy > 0 && dy <= 2 * _cell)) return;
    if (_found && !InFront(c, _best)) return;
    _best = c;
    _found = true;
}

std::optional<int32_t> Picker::Pick(const Next& next, engine::Vector2 point, float cell) {
    Picker p(point, cell);
    if (!next) return std::nullopt;
    PickCandidate c;
    while (next(c)) p.Offer(c);
    return p.Result();
}

} // namespace Morvek::Core
