#pragma once
// A style box cut from a texture as a nine-patch: corners drawn as they are, edges and centre
// stretched or tiled to fill the rectangle. Without a texture it draws nothing.
#include "engine/scene/StyleBox.h"

namespace engine {

class Texture2D;

class StyleBoxTexture : public StyleBox {
public:
    enum class AxisStretchMode { Stretch = 0, Tile = 1, TileFit = 2 };

    const Ref<Texture2D>& Texture() const { return _texture; }
    void SetTexture(const Ref<Texture2D>& texture) { _texture = texture; }
    // Widths of the nine-patch cut, in texels.
    float TextureMarginLeft() const { return _margin[0]; }
    float TextureMarginTop() const { return _margin[1]; }
    float TextureMarginRight() const { return _margin[2]; }
    float TextureMarginBottom() const { return _margin[3]; }
    void SetTextureMarginLeft(float m) { _margin[0] = m; }
    void SetTextureMarginTop(float m) { _margin[1] = m; }
    void SetTextureMarginRight(float m) { _margin[2] = m; }
    void SetTextureMarginBottom(float m) { _margin[3] = m; }
    void SetTextureMarginAll(float m) { _margin[0] = _margin[1] = _margin[2] = _margin[3] = m; }
    float GetTextureMargin(Side side) const { return _margin[int(side)]; }

    float ExpandMarginLeft() const { return _expand[0]; }
    float ExpandMarginTop() const { return _expand[1]; }
    float ExpandMarginRight() const { return _expand[2]; }
    float ExpandMarginBottom() const { return _expand[3]; }
    void SetExpandMarginLeft(float m) { _expand[0] = m; }
    void SetExpandMarginTop(float m) { _expand[1] = m; }
    void SetExpandMarginRight(float m) { _expand[2] = m; }
    void SetExpandMarginBottom(float m) { _expand[3] = m; }
    void SetExpandMarginAll(float m) { _expand[0] = _expand[1] = _expand[2] = _expand[3] = m; }

    // The part of the texture used; an empty region means the whole texture.
    Rect2 RegionRect() const { return _region; }
    void SetRegionRect(Rect2 r) { _region = r; }
    AxisStretchMode AxisStretchHorizontal() const { return _stretchH; }
    void SetAxisStretchHorizontal(AxisStretchMode m) { _stretchH = m; }
    AxisStretchMode AxisStretchVertical() const { return _stretchV; }
    void SetAxisStretchVertical(AxisStretchMode m) { _stretchV = m; }
    bool DrawCenter() const { return _drawCenter; }
    void SetDrawCenter(bool v) { _drawCenter = v; }
    Color ModulateColor() const { return _modulate; }
    void SetModulateColor(Color c) { _modulate = c; }

    void Draw(CanvasItem* canvasItem, Rect2 rect) const override;
    Ref<StyleBox> Duplicate() const override { return MakeRef<StyleBoxTexture>(*this); }
    Rect2 GetDrawRect(Rect2 rect) const override;

protected:
    // The nine-patch cut counts as content margin when no explicit margin is set.
    float GetStyleMargin(Side side) const override { return _margin[int(side)]; }

private:
    Ref<Texture2D> _texture;
    Rect2 _region;
    Color _modulate = Color::White();
    float _margin[4] = {0, 0, 0, 0};
    float _expand[4] = {0, 0, 0, 0};
    AxisStretchMode _stretchH = AxisStretchMode::Stretch;
    AxisStretchMode _stretchV = AxisStretchMode::Stretch;
    bool _drawCenter = true;
};

} // namespace engine
