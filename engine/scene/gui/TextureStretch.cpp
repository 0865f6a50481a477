/*
 * Works out where a texture lands inside a box that starts at the origin, then issues a single
 * draw call on the given canvas item. The mode picks the destination and, for the covered mode,
 * the part of the texture to use; the flips are then applied to that destination, whichever mode
 * chose it. Nothing is drawn without an item, a texture or a positive texture size.
 */
#include "engine/scene/gui/TextureStretch.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/CanvasItem.h"
#include "engine/scene/Texture2D.h"

namespace engine {

void DrawTextureStretched(CanvasItem* item, const Ref<Texture2D>& texture, Vector2 size, StretchModeEnum mode, bool flipH, bool flipV,
                          Color modulate) {
    if (!item || !texture) return;
    Vector2 ts = texture->GetSize();
    if (ts.X <= 0 || ts.Y <= 0) return;
    Rect2 dest({0, 0}, size);
    Rect2 region({0, 0}, ts);
    bool tile = false;
    switch (mode) {
    case StretchModeEnum::Scale: break;
    case StretchModeEnum::Tile: tile = true; break;
    case StretchModeEnum::Keep: dest.Size = ts; break;
    case StretchModeEnum::KeepCentered: dest = {{std::floor((size.X - ts.X) / 2), std::floor((size.Y - ts.Y) / 2)}, ts}; break;
    case StretchModeEnum::KeepAspect:
    case StretchModeEnum::KeepAspectCentered: {
        // The smaller ratio makes both sides fit. A 200x100 texture in a 100x100 box gets min(0.5,
        // 1) = 0.5, so 100x50, and centring puts it at (0, 25).
        float scale = std::min(size.X / ts.X, size.Y / ts.Y);
        Vector2 s = ts * scale;
        dest.Size = s;
        if (mode == StretchModeEnum::KeepAspectCentered) dest.Position = (size - s) / 2;
        break;
    }
    case StretchModeEnum::KeepAspectCovered: {
        // Fill the whole rectangle; the part of the texture that falls outside is cut.
        float scale = std::max(size.X / ts.X, size.Y / ts.Y);
        // The box measured in texture pixels. A 100x50 texture in a 100x100 box scales by 2, so
        // 50x50 pixels are visible, starting at (25, 0).
        Vector2 visible = size / scale;
        region = {(ts - visible) / 2, visible};
        break;
    }
    }
    // Moving the origin to the far edge before negating the size keeps the covered area the same.
    if (flipH) {
        dest.Position.X += dest.Size.X;
        dest.Size.X = -dest.Size.X;
    }
    if (flipV) {
        dest.Position.Y += dest.Size.Y;
        dest.Size.Y = -dest.Size.Y;
    }
    if (tile) item->DrawTextureRect(texture, dest, true, modulate);
    else if (mode == StretchModeEnum::KeepAspectCovered) item->DrawTextureRectRegion(texture, dest, region, modulate);
    else item->DrawTextureRect(texture, dest, false, modulate);
}

} // namespace engine
