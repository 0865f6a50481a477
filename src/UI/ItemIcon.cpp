/*
 * Fits a table graphic into a rectangle and keeps asking for redraws while its texture page loads.
 * _Draw records in _pending whether DrawGfx is still waiting, and _Process turns that flag into
 * the next redraw. The polling therefore ends by itself once the graphic is drawn or there proves
 * to be nothing to draw.
 */
#include "UI/ItemIcon.h"

#include <algorithm>

#include "Gfx/TextureStore.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::UI {

ItemIcon::ItemIcon(const Core::Data::GfxTable& table, int32_t gfx) : _table(&table), _id(gfx) {
    SetMouseFilter(MouseFilterEnum::Ignore);
}

bool ItemIcon::DrawGfx(CanvasItem* canvas, const Core::Data::GfxTable& table, int32_t gfx, Rect2 rect) {
    // GfxTable::Get answers none for any number outside the table, negative ones included.
    const Core::Data::GfxRecord* entry = table.Get(gfx);
    if (entry && entry->Animated()) entry = table.Get(entry->Frames[0]);
    if (!entry || entry->Page == 0) return true;
    if (!Gfx::TextureStore::Ensure(entry->Page)) return false;
    Ref<Texture2D> texture = Gfx::TextureStore::Get(entry->Page);
    if (!texture) return true;

    Rect2 src(float(entry->X), float(entry->Y), float(entry->Width), float(entry->Height));
    if (src.Size.X <= 0 || src.Size.Y <= 0) return true;
    // The cap of 1 prevents enlarging: in a 64x64 rectangle a 32x32 source keeps s = 1 and sits 16
    // pixels in, while a 128x64 source gets s = 0.5 and is drawn 64x32.
    float s = std::min(1.0f, std::min(rect.Size.X / src.Size.X, rect.Size.Y / src.Size.Y));
    Vector2 size = src.Size * s;
    Rect2 dest(rect.Position + (rect.Size - size) / 2, size);
    canvas->DrawTextureRectRegion(texture, dest, src, Color(1, 1, 1, 1), false, true);
    return true;
}

void ItemIcon::_Process(double) {
    if (_pending) QueueRedraw();
}

void ItemIcon::_Draw() { _pending = !DrawGfx(this, *_table, _id, Rect2({0, 0}, Size())); }

} // namespace Morvek::UI
