/*
 * Describes a separator line by its colour, thickness, direction and overhang, which Draw and
 * GetStyleMargin read.
 */
#pragma once
#include "engine/scene/StyleBox.h"

namespace engine {

// A line across the box (separators).
class StyleBoxLine : public StyleBox {
public:
    Color LineColor() const { return _color; }
    void SetColor(Color c) { _color = c; }
    int Thickness() const { return _thickness; }
    void SetThickness(int t) { _thickness = t; }
    bool Vertical() const { return _vertical; }
    void SetVertical(bool v) { _vertical = v; }
    float GrowBegin() const { return _growBegin; }
    void SetGrowBegin(float g) { _growBegin = g; }
    float GrowEnd() const { return _growEnd; }
    void SetGrowEnd(float g) { _growEnd = g; }

    void Draw(CanvasItem* canvasItem, Rect2 rect) const override;
    Ref<StyleBox> Duplicate() const override { return MakeRef<StyleBoxLine>(*this); }

protected:
    float GetStyleMargin(Side side) const override;

private:
    Color _color{0, 0, 0, 1};
    int _thickness = 1;
    // Extra length past the start and end of the box; negative values shorten the line, and Draw
    // paints nothing once no length is left.
    float _growBegin = 1, _growEnd = 1;
    // Selects the axis the line runs along, and with it which two sides get a margin.
    bool _vertical = false;
};

} // namespace engine
