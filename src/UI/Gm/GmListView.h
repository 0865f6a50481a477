#pragma once
// The staff lists' row view. For now it holds the figure drawing that the side panel and the pet bar share: a
// character's body and head, cropped to their visible pixels and fitted into a rectangle.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Data/CharTables.h"
#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/Image.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

class GmListView {
public:
    static constexpr size_t PagesKept = 3;  // decoded page images kept for cropping

    // Draws the front view of a body and head fitted into `rect`, scaled at most by maxScale. True when drawn or
    // waiting for texture pages (pending is then set); false when there is nothing to draw, so the caller draws
    // its own stand-in. Never clears pending.
    static bool DrawFigure(CanvasItem* canvas, const Core::Data::GfxTable& gfx, const Core::Data::CharTables& chars,
                           int32_t bodyId, int32_t headId, Rect2 rect, bool& pending, float maxScale);
    // The record of a graphic, or of its first frame when animated; none outside the table.
    static const Core::Data::GfxRecord* First(const Core::Data::GfxTable& gfx, int32_t index);
    // The part of a frame's source rectangle that holds visible pixels, worked out once per graphic. Reading a
    // page back is slow, so at most one page is read per frame: a second one sets deferred and answers the
    // uncropped rectangle until a later frame.
    static Rect2i Crop(int32_t gfx, const Core::Data::GfxRecord& record, const Ref<Texture2D>& page, bool& deferred);

    static size_t CachedCrops() { return _crops.size(); }
    static size_t CachedPages() { return _pages.size(); }
    static void ResetForTests();

private:
    static inline std::unordered_map<int32_t, Rect2i> _crops;
    static inline std::vector<std::pair<Ref<Image>, int32_t>> _pages;  // oldest first
    static inline uint64_t _readFrame = ~uint64_t(0);                  // the frame a page image was last read in
};

}
