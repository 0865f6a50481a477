/*
 * Draws a texture, or one region or grid frame of it, at the node. The setters store state and ask
 * for a redraw; DrawInternal then derives both the texels to read and the local rectangle to fill
 * from that state, so nothing derived is cached.
 */
#include "engine/scene/Sprite2D.h"

#include "engine/core/GD.h"
#include "engine/scene/Texture2D.h"

namespace engine {

Sprite2D::Sprite2D() { SetName("Sprite2D"); }

void Sprite2D::SetTexture(const Ref<Texture2D>& texture) {
    if (_texture == texture) return;
    _texture = texture;
    QueueRedraw();
}

void Sprite2D::SetCentered(bool centered) {
    if (_centered == centered) return;
    _centered = centered;
    QueueRedraw();
}

void Sprite2D::SetOffset(Vector2 offset) {
    if (_offset == offset) return;
    _offset = offset;
    QueueRedraw();
}

void Sprite2D::SetRegionEnabled(bool enabled) {
    if (_regionEnabled == enabled) return;
    _regionEnabled = enabled;
    QueueRedraw();
}

void Sprite2D::SetRegionRect(Rect2 rect) {
    if (_regionRect == rect) return;
    _regionRect = rect;
    QueueRedraw();
}

void Sprite2D::SetRegionFilterClipEnabled(bool enabled) {
    if (_regionClip == enabled) return;
    _regionClip = enabled;
    QueueRedraw();
}

void Sprite2D::SetHframes(int count) {
    if (count < 1) {
        GD::PushError("[gfx] Sprite2D.Hframes must be at least 1");
        return;
    }
    _hframes = count;
    // A smaller grid may no longer hold the current frame: with 4 x 2 frames at frame 7, going to
    // 2 columns leaves 0..3, so the frame becomes 3.
    _frame = std::min(_frame, _hframes * _vframes - 1);
    QueueRedraw();
}

void Sprite2D::SetVframes(int count) {
    if (count < 1) {
        GD::PushError("[gfx] Sprite2D.Vframes must be at least 1");
        return;
    }
    _vframes = count;
    _frame = std::min(_frame, _hframes * _vframes - 1);
    QueueRedraw();
}

void Sprite2D::SetFrame(int frame) {
    // A refused frame leaves the old one in place, which keeps _frame inside the grid.
    if (frame < 0 || frame >= _hframes * _vframes) {
        GD::PushError("[gfx] Sprite2D.Frame " + std::to_string(frame) + " is outside 0.." + std::to_string(_hframes * _vframes - 1));
        return;
    }
    if (_frame == frame) return;
    _frame = frame;
    QueueRedraw();
}

Rect2 Sprite2D::GetSourceRectInternal() const {
    Rect2 base = _regionEnabled ? _regionRect : Rect2(Vector2(), _texture ? _texture->GetSize() : Vector2());
    // The region is cut when enabled, else the whole texture. For 128 x 64 texels in 4 x 2 frames,
    // frame 5 is 32 x 32 at cell (1, 1), so it starts at (32, 32).
    Vector2 frameSize = base.Size / Vector2(float(_hframes), float(_vframes));
    Vector2 cell{float(_frame % _hframes), float(_frame / _hframes)};
    return {base.Position + cell * frameSize, frameSize};
}

Rect2 Sprite2D::GetRect() const {
    Rect2 src = GetSourceRectInternal();
    Vector2 origin = _offset;
    if (_centered) origin -= src.Size / 2.0f;
    return {origin, src.Size};
}

void Sprite2D::DrawInternal() {
    if (!_texture) return;
    DrawTextureRectRegion(_texture, GetRect(), GetSourceRectInternal(), Color::White(), false, _regionClip);
}

} // namespace engine
