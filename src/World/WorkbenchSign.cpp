/*
 * Places an emblem sign over a workbench tile, with a bob phase derived from the position, so a
 * tile keeps its phase when rebuilt.
 */
#include "World/WorkbenchSign.h"

#include <cmath>

namespace Morvek::World {

float WorkbenchSign::PhaseAt(Vector2 tile) {
    float phase = std::fmod(tile.X * 0.013f + tile.Y * 0.007f, Mathf::Tau);
    // fmod keeps the sign of its argument, so a negative phase is lifted: -1 becomes about 5.28.
    return phase < 0 ? phase + Mathf::Tau : phase;
}

WorkbenchSign::WorkbenchSign(const Core::Data::GfxTable& table, Vector2 tile)
    : EmblemSign(table, AnvilGfx, TableCaption, Large, PhaseAt(tile)) {
    SetPosition(tile + Vector2(32, -Above));
    SetZIndex(Z);
}

} // namespace Morvek::World
