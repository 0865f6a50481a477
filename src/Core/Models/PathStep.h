#pragma once
// One step of a short walk toward a tile (the own character following a camera pan): a breadth-first search over
// walkable tiles, at most `limit` steps deep, answers the heading of the first step of a shortest path. When the
// target cannot be reached within the limit (or cannot be walked on), the walk heads for the reachable tile
// nearest to it, so the character still closes in; none when no step gets nearer or the character is there.
#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace Morvek::Core {

struct PathStep {
    using TileTest = std::function<bool(engine::Vector2i)>; // true when the tile can be walked on
    static constexpr int32_t DefaultLimit = 12;
    static constexpr int32_t MaxLimit = 64;  // larger limits are cut here (the search area grows with its square)

    // Heading 1 up, 2 right, 3 down, 4 left, or none.
    static std::optional<uint8_t> Toward(engine::Vector2i from, engine::Vector2i to, const TileTest& walkable,
                                         int32_t limit = DefaultLimit);
};

} // namespace Morvek::Core
