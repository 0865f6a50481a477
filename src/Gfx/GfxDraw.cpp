#include "Gfx/GfxDraw.h"

#include "Gfx/Px.h"
#include "Gfx/TextureStore.h"
#include "engine/core/Ref.h"
#include "engine/scene/Texture2D.h"

namespace Morvek::Gfx {

bool GfxDraw::Draw(CanvasItem* canvas, const Core::Data::GfxRecord* record, Vector2 position, std::optional<Color> modulate) {
    if (!record || record->Page == 0) return true;
    Ref<Texture2D> page = TextureStore::Get(record->Page);
    // A page known missing draws nothing and is ready; any other is loaded (again) for the next draw.
    if (!page) return TextureStore::Ensure(record->Page);
    // Integer division toward zero: a 65-pixel-wide image starts at 0, a 66-pixel one at -1.
    Rect2 dest(float((Px::T - record->Width) / 2) + position.X, float(Px::T - record->Height) + position.Y, float(record->Width),
               float(record->Height));
    Rect2 src(float(record->X), float(record->Y), float(record->Width), float(record->Height));
    // Atlas cells sit next to each other, so only atlas pages clip the UV to the region.
    canvas->DrawTextureRectRegion(page, dest, src, modulate.value_or(Color::White()), false, record->Page >= 0);
    return true;
}

bool GfxDraw::Ensure(const Core::Data::GfxTable& table, int32_t index) {
    const Core::Data::GfxRecord* record = table.Get(index);
    if (!record) return true;
    auto pageReady = [&](const Core::Data::GfxRecord* r) { return !r || r->Page == 0 || TextureStore::Ensure(r->Page); };
    if (!record->Animated()) return pageReady(record);
    bool ready = true;
    for (int32_t frame : record->Frames) ready = pageReady(table.Get(frame)) && ready;  // every frame asked
    return ready;
}

} // namespace Morvek::Gfx
