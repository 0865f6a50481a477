/*
 * Holds the colours, widths, radii and margins that Draw reads each time it paints. The setters
 * only store their value and signal nothing themselves. Per-side arrays run left, top, right,
 * bottom, and the corner array runs clockwise from the top-left; the drawing code depends on both
 * orders. Border widths also feed the layout through GetStyleMargin, while expand margins and the
 * shadow affect only what is drawn.
 */
#pragma once
// A style box drawn from flat colours: background, borders, rounded corners, a shadow.
#include "engine/scene/StyleBox.h"

namespace engine {

class StyleBoxFlat : public StyleBox {
public:
    Color BgColor() const { return _bg; }
    void SetBgColor(Color c) { _bg = c; }
    bool DrawCenter() const { return _drawCenter; }
    void SetDrawCenter(bool v) { _drawCenter = v; }
    Color BorderColor() const { return _borderColor; }
    void SetBorderColor(Color c) { _borderColor = c; }
    int BorderWidthLeft() const { return _border[0]; }
    int BorderWidthTop() const { return _border[1]; }
    int BorderWidthRight() const { return _border[2]; }
    int BorderWidthBottom() const { return _border[3]; }
    void SetBorderWidthLeft(int w) { _border[0] = w; }
    void SetBorderWidthTop(int w) { _border[1] = w; }
    void SetBorderWidthRight(int w) { _border[2] = w; }
    void SetBorderWidthBottom(int w) { _border[3] = w; }
    void SetBorderWidthAll(int w) { _border[0] = _border[1] = _border[2] = _border[3] = w; }
    // The smallest of the four widths, so one side without a border makes it 0.
    int GetBorderWidthMin() const;
    bool BorderBlend() const { return _borderBlend; }
    void SetBorderBlend(bool v) { _borderBlend = v; }

    int CornerRadiusTopLeft() const { return _radius[0]; }
    int CornerRadiusTopRight() const { return _radius[1]; }
    int CornerRadiusBottomRight() const { return _radius[2]; }
    int CornerRadiusBottomLeft() const { return _radius[3]; }
    void SetCornerRadiusTopLeft(int r) { _radius[0] = r; }
    void SetCornerRadiusTopRight(int r) { _radius[1] = r; }
    void SetCornerRadiusBottomRight(int r) { _radius[2] = r; }
    void SetCornerRadiusBottomLeft(int r) { _radius[3] = r; }
    void SetCornerRadiusAll(int r) { _radius[0] = _radius[1] = _radius[2] = _radius[3] = r; }
    // Points per rounded corner.
    int CornerDetail() const { return _cornerDetail; }
    // Kept at 1 or more because the outline code divides each arc by it.
    void SetCornerDetail(int d) { _cornerDetail = d < 1 ? 1 : d; }

    // The box is drawn this much outside the rectangle it is given (no effect on layout).
    float ExpandMarginLeft() const { return _expand[0]; }
    float ExpandMarginTop() const { return _expand[1]; }
    float ExpandMarginRight() const { return _expand[2]; }
    float ExpandMarginBottom() const { return _expand[3]; }
    void SetExpandMarginLeft(float m) { _expand[0] = m; }
    void SetExpandMarginTop(float m) { _expand[1] = m; }
    void SetExpandMarginRight(float m) { _expand[2] = m; }
    void SetExpandMarginBottom(float m) { _expand[3] = m; }
    void SetExpandMarginAll(float m) { _expand[0] = _expand[1] = _expand[2] = _expand[3] = m; }

    Color ShadowColor() const { return _shadowColor; }
    void SetShadowColor(Color c) { _shadowColor = c; }
    int ShadowSize() const { return _shadowSize; }
    // Zero or less turns the shadow off, whatever its colour and offset.
    void SetShadowSize(int s) { _shadowSize = s; }
    Vector2 ShadowOffset() const { return _shadowOffset; }
    void SetShadowOffset(Vector2 o) { _shadowOffset = o; }

    bool AntiAliasing() const { return _antiAliasing; }
    void SetAntiAliasing(bool v) { _antiAliasing = v; }
    float AntiAliasingSize() const { return _aaSize; }
    void SetAntiAliasingSize(float s) { _aaSize = s; }

    void Draw(CanvasItem* canvasItem, Rect2 rect) const override;
    // Copies every setting into a new object, so later changes to the copy's colours or widths
    // leave this one as it is.
    Ref<StyleBox> Duplicate() const override { return MakeRef<StyleBoxFlat>(*this); }
    Rect2 GetDrawRect(Rect2 rect) const override;

protected:
    // Borders count as content margin when no explicit margin is set.
    float GetStyleMargin(Side side) const override { return float(_border[int(side)]); }

private:
    Color _bg{0.6f, 0.6f, 0.6f, 1};
    Color _borderColor{0.8f, 0.8f, 0.8f, 1};
    // Has a visible default, but no shadow appears until the shadow size is raised above 0.
    Color _shadowColor{0, 0, 0, 0.6f};
    Vector2 _shadowOffset;
    float _expand[4] = {0, 0, 0, 0};
    float _aaSize = 1;
    // GetStyleMargin indexes this by the numeric value of Side, so the order of the elements must
    // match that enum.
    int _border[4] = {0, 0, 0, 0};
    // Stored as requested; Draw scales a copy down when the box is too small, so the full radii
    // return when it grows.
    int _radius[4] = {0, 0, 0, 0};
    int _cornerDetail = 8;
    int _shadowSize = 0;
    // When false the background is left out, while the border and shadow are still drawn.
    bool _drawCenter = true;
    bool _borderBlend = false;
    bool _antiAliasing = true;
};

} // namespace engine
