#pragma once
// The one routine that draws a frame of the graphics table, and the readiness test of a graphic's pages.
#include <optional>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"

namespace Morvek::Gfx {

class GfxDraw {
public:
    // Draws one frame record into a 64 x 64 cell whose top-left corner is `position`: centred
    // horizontally, standing on the cell's bottom edge. Nothing for no record, page 0, or a page not loaded.
    // A page that is not loaded (never asked for, or a terrain page the store evicted) is asked for, and
    // the answer is false until it is there: the caller draws again once `Ensure` holds.
    static bool Draw(CanvasItem* canvas, const Core::Data::GfxRecord* record, Vector2 position,
                     std::optional<Color> modulate = std::nullopt);
    // True when every page the graphic needs is loaded or known missing; otherwise starts the loads
    // (all frames at once) and answers false.
    static bool Ensure(const Core::Data::GfxTable& table, int32_t index);
};

} // namespace Morvek::Gfx
