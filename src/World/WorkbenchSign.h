#pragma once
// The sign above every workbench of the world: the anvil icon and "Mesa de trabajo", centred over the tile.
#include <cstdint>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "World/EmblemSign.h"
#include "engine/core/Math.h"

namespace Morvek::World {

class WorkbenchSign : public EmblemSign {
public:
    static constexpr int32_t AnvilGfx = 600;
    static constexpr const char* TableCaption = "Mesa de trabajo";
    static constexpr float Above = 86.4f;  // pixels from the tile's top edge up to the medallion's centre
    static constexpr int Z = 50;           // above the world's layers

    // `tile`: the workbench tile's top-left corner, in pixels relative to the streamer's origin.
    WorkbenchSign(const Core::Data::GfxTable& table, Vector2 tile);

    // The bob's phase for a tile position: (x * 0.013 + y * 0.007) in 0..2pi.
    static float PhaseAt(Vector2 tile);
};

} // namespace Morvek::World
