#pragma once
// Tile geometry around the floating world origin: world pixel positions are relative to Origin, so pixel
// coordinates near the viewer stay small on a large world.
#include <cstdint>

#include "Core/Data/WorldLayout.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Morvek::Gfx {

class Px {
public:
    static constexpr int T = 64;  // side of a tile in pixels

    // Sort kinds on one tile: a door or floor item below a character, a character below a third-layer object.
    enum class Kind : int32_t { Object = 0, Character = 1, Layer3 = 2 };

    static Core::Data::WorldTile Origin() { return _origin; }
    static void SetOrigin(Core::Data::WorldTile origin) { _origin = origin; }

    // The pixel position of a world tile's top-left corner.
    static Vector2 Tile(int32_t x, int32_t y);
    static Core::Data::WorldTile ToTile(Vector2 p);
    // posmod(x, 21) * 3 + kind: 0..62, so it never moves a sprite past the next row of tiles.
    static int32_t SortBias(int32_t x, Kind kind);

private:
    static inline Core::Data::WorldTile _origin;
};

} // namespace Morvek::Gfx
