#pragma once
// A texture drawn at the node, optionally one region or one frame of a strip. The shader's UV is
// the drawn part's texture coordinate (frame f of 12 spans f/12 to (f+1)/12), not 0..1 of the quad.
#include "engine/scene/Node2D.h"

namespace engine {

class Texture2D;

class Sprite2D : public Node2D {
public:
    Sprite2D();

    const Ref<Texture2D>& Texture() const { return _texture; }
    void SetTexture(const Ref<Texture2D>& texture);
    // Centred on the node's origin (default), or with its top-left corner there.
    bool Centered() const { return _centered; }
    void SetCentered(bool centered);
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);
    bool RegionEnabled() const { return _regionEnabled; }
    void SetRegionEnabled(bool enabled);
    // Texels of the texture.
    Rect2 RegionRect() const { return _regionRect; }
    void SetRegionRect(Rect2 rect);
    // Keeps filtering inside the region (atlas cells).
    bool RegionFilterClipEnabled() const { return _regionClip; }
    void SetRegionFilterClipEnabled(bool enabled);
    // The texture (or region) cut into Hframes x Vframes frames, numbered row by row.
    int Hframes() const { return _hframes; }
    void SetHframes(int count);
    int Vframes() const { return _vframes; }
    void SetVframes(int count);
    int Frame() const { return _frame; }
    void SetFrame(int frame);

    // The drawn rectangle in local coordinates.
    Rect2 GetRect() const;
    // The texels drawn.
    Rect2 GetSourceRectInternal() const;

protected:
    void DrawInternal() override;

private:
    Ref<Texture2D> _texture;
    Vector2 _offset;
    Rect2 _regionRect;
    int _hframes = 1;
    int _vframes = 1;
    int _frame = 0;
    bool _centered = true;
    bool _regionEnabled = false;
    bool _regionClip = false;
};

} // namespace engine
