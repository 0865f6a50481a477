#pragma once
// The routine every part of the interface uses to put a graphic into a rectangle (first frame, scaled
// down to fit and centred, never enlarged), and a small control that shows one fixed graphic with it.
#include <cstdint>

#include "Core/Data/GfxTable.h"
#include "Morvek.h"
#include "engine/core/Math.h"
#include "engine/scene/CanvasItem.h"
#include "engine/scene/gui/Control.h"

namespace Morvek::UI {

class ItemIcon : public Control {
public:
    ItemIcon(const Core::Data::GfxTable& table, int32_t gfx);

    // Draws on a canvas item that is drawing. True when done (drawn, or nothing to draw); false only while
    // the texture page is still loading (the load has been started), so the caller draws again later.
    static bool DrawGfx(CanvasItem* canvas, const Core::Data::GfxTable& table, int32_t gfx, Rect2 rect);

    bool IsPendingForTests() const { return _pending; }

protected:
    void _Process(double delta) override;
    void _Draw() override;

private:
    const Core::Data::GfxTable* _table;
    int32_t _id;
    bool _pending = true;  // so the first frame draws
};

} // namespace Morvek::UI
