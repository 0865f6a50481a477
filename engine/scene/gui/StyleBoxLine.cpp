/*
 * Draws one filled rectangle centred across the box and lengthened at both ends by the grow
 * values.
 */
#include "engine/scene/gui/StyleBoxLine.h"

#include "engine/scene/CanvasItem.h"

namespace engine {

// Half the thickness goes to each side, so a horizontal line of 4 asks for 2 above and 2 below.
float StyleBoxLine::GetStyleMargin(Side side) const {
    // The line's thickness is its minimum size across.
    if (_vertical) return (side == Side::Left || side == Side::Right) ? float(_thickness) / 2 : 0;
    return (side == Side::Top || side == Side::Bottom) ? float(_thickness) / 2 : 0;
}

void StyleBoxLine::Draw(CanvasItem* ci, Rect2 rect) const {
    if (!ci || _thickness <= 0) return;
    Rect2 r = rect;
    if (_vertical) {
        r.Position.Y -= _growBegin;
        r.Size.Y += _growBegin + _growEnd;
        // Centres the line: thickness 4 in a width of 20 starts 8 in.
        r.Position.X += (r.Size.X - float(_thickness)) / 2;
        r.Size.X = float(_thickness);
    } else {
        r.Position.X -= _growBegin;
        r.Size.X += _growBegin + _growEnd;
        r.Position.Y += (r.Size.Y - float(_thickness)) / 2;
        r.Size.Y = float(_thickness);
    }
    if (r.Size.X > 0 && r.Size.Y > 0) ci->DrawRect(r, _color);
}

} // namespace engine
