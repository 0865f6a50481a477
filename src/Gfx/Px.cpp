/*
 * Converts tiles to origin-relative pixels and back, and computes sort biases.
 */
#include "Gfx/Px.h"

#include <cmath>

namespace Morvek::Gfx {

Vector2 Px::Tile(int32_t x, int32_t y) {
    return {float((int64_t(x) - _origin.X) * T), float((int64_t(y) - _origin.Y) * T)};
}

// Flooring puts p.X = -1 in the column left of the origin.
Core::Data::WorldTile Px::ToTile(Vector2 p) {
    return {int32_t(std::floor(p.X / T)) + _origin.X, int32_t(std::floor(p.Y / T)) + _origin.Y};
}

int32_t Px::SortBias(int32_t x, Kind kind) { return Mathf::PosMod(x, 21) * 3 + int32_t(kind); }

} // namespace Morvek::Gfx
